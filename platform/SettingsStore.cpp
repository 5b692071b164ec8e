/*
 * Keeps registry-style settings in INI files through QSettings, one file per key.
 * settingsFilePath() turns the key into a path, and reads, writes and deletions by name go through
 * storedName() to find the spelling already in use. Changes are made in the QSettings object
 * first; commit() flushes them and reports whether that worked.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// Keys are files: an existing key is an existing file, and creating one makes the file appear
// at its first commit.
class SettingsFiles final : public SettingsKeys {
public:
    // With ExistingOnly, a key whose file is absent gives null, so the caller must check the
    // result before using it.
    std::unique_ptr<SettingsKey> open(const QString& keyName, KeyOpening opening) override {
        if (opening == KeyOpening::ExistingOnly && !QFileInfo::exists(settingsFilePath(keyName)))
            return nullptr;
        return std::make_unique<SettingsStore>(keyName);
    }
};

}  // namespace

QString settingsFilePath(const QString& registryKey) {
    // Both slash styles separate parts and empty parts vanish, so "/Software//Zul\Velmor" yields
    // "Zul" and "Velmor" once the first part is dropped.
    QStringList parts = QString(registryKey).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front().compare(u"software", Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    // An empty key, or "software" alone, leaves no part to name the file.
    if (parts.isEmpty())
        parts << QStringLiteral("Velmor");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The suffix is appended as plain text, so dots in the last part survive: "App 1.2" becomes
    // "App 1.2.conf".
    return QDir::cleanPath(config + u'/' + parts.join(u'/')) + QStringLiteral(".conf");
}

SettingsKeys& SettingsKeys::headless() {
    static SettingsFiles files;
    return files;
}

SettingsStore::SettingsStore(const QString& registryKey)
    : settings_(std::make_unique<QSettings>(settingsFilePath(registryKey), QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath() const {
    return settings_->fileName();
}

// Scans the keys because QSettings may treat spellings that differ only in case as separate
// entries. The result is the stored spelling, which later calls must use to reach the value.
std::optional<QString> SettingsStore::storedName(const QString& name) const {
    for (const QString& key : settings_->childKeys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return std::nullopt;
}

bool SettingsStore::valueExists(const QString& name) const {
    return storedName(name).has_value();
}

QString SettingsStore::readText(const QString& name) const {
    // A missing name and an empty stored value both read as empty text; valueExists() tells them
    // apart.
    const auto stored = storedName(name);
    if (!stored)
        return {};
    const QVariant value = settings_->value(*stored);
    // A hand-written value with unquoted commas reads as a list; its items joined by commas are
    // the closest text to what was written.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void SettingsStore::write(const QString& name, const QVariant& value) {
    // With "Width" stored, writing "width" updates "Width" instead of adding a second entry. A new
    // name keeps the caller's spelling.
    settings_->setValue(storedName(name).value_or(name), value);
}

void SettingsStore::writeText(const QString& name, const QString& text) {
    write(name, text);
}

void SettingsStore::writeInteger(const QString& name, qint32 value) {
    write(name, value);
}

bool SettingsStore::deleteValue(const QString& name) {
    const auto stored = storedName(name);
    if (!stored)
        return false;
    settings_->remove(*stored);
    return true;
}

QStringList SettingsStore::names() const {
    return settings_->childKeys();
}

bool SettingsStore::commit() {
    // Prepares the folders named by the key's leading parts before sync() writes the file. Success
    // is judged by the settings status alone.
    QDir().mkpath(QFileInfo(settings_->fileName()).absolutePath());
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString SettingsStore::errorString() const {
    switch (settings_->status()) {
        case QSettings::NoError:
            return {};
        case QSettings::AccessError:
            return QStringLiteral("The settings file \"%1\" cannot be written.")
                .arg(settings_->fileName());
        case QSettings::FormatError:
            return QStringLiteral("The settings file \"%1\" is damaged.")
                .arg(settings_->fileName());
    }
    return {};
}

}  // namespace platform
