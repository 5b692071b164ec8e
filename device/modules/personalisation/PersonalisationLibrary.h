#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "device/modules/personalisation/Personalisation.h"
#include "device/modules/personalisation/PersonalisationEntryPoints.h"
#include "platform/files/CodeLibrary.h"

// The personalisation library, loaded once at start-up and kept for the whole run; destroying
// the object unloads it, so nothing it handed out may be used afterwards.
class PersonalisationLibrary {
public:
    // The library as the program names it; the platform maps it to a file in the data folder.
    static constexpr char kDllName[] = "RododoDiri.dll";

    // The library named `dllName` with both of its entry points, or null (with the reason in
    // `error`) when the file does not load or lacks one of them.
    static std::unique_ptr<PersonalisationLibrary> load(const QString& dllName, QString& error);

    PersonalisationLibrary(const PersonalisationLibrary&) = delete;
    PersonalisationLibrary& operator=(const PersonalisationLibrary&) = delete;

    // The resolved `_GetPersFromGuid`, valid while this object lives.
    GetPersFromGuidFunction getPersFromGuid() const;
    // A copy of the PNG picture named `name`; empty when the library has none.
    QByteArray bitmap(const QString& name) const;

private:
    PersonalisationLibrary() = default;

    platform::CodeLibrary code_;
    TGetPersFromGuid getPersFromGuid_ = nullptr;
    TGetBitmapPng getBitmapPng_ = nullptr;
};
