#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "device/modules/personalisation/PersonalisationEntryPoints.h"

// The installation's edition (`PersonalisationId`), worked out once when the serial data module
// is created from the program's name, "AUTORUN.INF" and the stored `PersData`.

// The registry setting `PersData`, as the edition needs it.
class PersDataStore {
public:
    virtual ~PersDataStore() = default;
    virtual QString persData() const = 0;
    // Sets the value and saves the settings.
    virtual void storePersData(const QString& value) = 0;
};

// The personalisation library's `_GetPersFromGuid`.
using GetPersFromGuidFunction = std::function<int(const char* maskedIdentifier, const char*)>;

// What the library is given for `persData`: its Windows-1252 bytes masked, then 0. Only an
// identifier of exactly 36 characters has one; the registry's default `""` has none.
std::optional<personalisation::MaskedIdentifier> maskedPersData(const QString& persData);

// Takes the identifier read from "AUTORUN.INF" (nothing when the file is missing) into the
// store when it has exactly 36 characters and differs from the stored one; true when it did.
bool updatePersData(PersDataStore& store, const std::optional<QString>& autorunIdentifier);

// 1 for the "Tarnvel" program, else 0; then "AUTORUN.INF" of `programFolder` updates
// `PersData`, and a stored identifier replaces the edition with the library's answer.
int personalisationId(const QString& programFilePath, const QString& programFolder,
                      PersDataStore& store, const GetPersFromGuidFunction& getPersFromGuid);
