#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

#include "platform/Seam.h"

namespace platform {

// One open key of the program's settings: named values, text or integer, matched without regard
// to letter case. Changes reach the store only when committed.
class SettingsKey {
public:
    virtual ~SettingsKey() = default;

    virtual bool valueExists(const QString& name) const = 0;
    // The value as text (an integer as its decimal text); empty when there is none.
    virtual QString readText(const QString& name) const = 0;
    // A value stored under another spelling of `name` is replaced and keeps that spelling.
    virtual void writeText(const QString& name, const QString& text) = 0;
    virtual void writeInteger(const QString& name, qint32 value) = 0;
    // False when there was no such value.
    virtual bool deleteValue(const QString& name) = 0;
    // Writes the changes out; false when they could not be stored.
    virtual bool commit() = 0;
    // Why the last commit failed, naming where the key is kept; empty after a successful one.
    virtual QString errorString() const = 0;
    // Why the stored values could not be read when the key was opened, naming where they are
    // kept; empty when they were read. Such a key starts empty and never commits: writing it
    // would put defaults in place of values that are still there.
    virtual QString readError() const { return {}; }
};

enum class KeyOpening { ExistingOnly, CreateIfMissing };

// Where settings keys live: the settings files of the user's configuration folder, or a test's
// double.
class SettingsKeys {
public:
    virtual ~SettingsKeys() = default;
    // Null when the key cannot be opened, or does not exist and may not be created.
    virtual std::unique_ptr<SettingsKey> open(const QString& keyName, KeyOpening opening) = 0;

    // The settings files (see SettingsStore).
    static SettingsKeys& headless();
};

inline SettingsKeys& currentSettingsKeys() {
    return Seam<SettingsKeys>::get();
}

}  // namespace platform
