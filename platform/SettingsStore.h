#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace platform {

// Where the settings of a registry-style key live: "software\Zul\Velmor" becomes the INI file
// "Zul/Velmor.conf" under the user's configuration folder (XDG_CONFIG_HOME, read anew on every
// call). A leading "software" is dropped; the remaining parts name the folders and the file.
QString settingsFilePath(const QString& registryKey);

// Named values of one settings key. Names match without regard to case, as the program has
// always assumed; a value written under another spelling replaces the stored one.
class SettingsStore {
public:
    explicit SettingsStore(const QString& registryKey);
    ~SettingsStore();

    QString filePath() const;
    std::optional<QVariant> value(const QString& name) const;
    void setValue(const QString& name, const QVariant& value);
    bool remove(const QString& name);
    QStringList names() const;
    // Writes pending changes; false (and errorString()) when the file cannot be written.
    bool sync();
    QString errorString() const;

private:
    std::optional<QString> storedName(const QString& name) const;

    std::unique_ptr<QSettings> settings_;
};

}  // namespace platform
