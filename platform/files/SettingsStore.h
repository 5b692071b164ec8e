#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "platform/files/SettingsKey.h"

namespace platform {

// Where the settings of a registry-style key live: "software\Zul\Velmor" becomes the INI file
// "Zul/Velmor.conf" under the user's configuration folder (XDG_CONFIG_HOME, read anew on every
// call). A leading "software" is dropped; the remaining parts name the folders and the file.
QString settingsFilePath(const QString& registryKey);

// A settings key kept in its INI file. Names match without regard to case, as the program has
// always assumed, and a write reuses the spelling already stored, so a hand-edited file never
// ends up with two values of one name. Commits replace the file atomically.
//
// QSettings itself writes through QSaveFile, which on a full disk can replace the file with an
// empty one and report success. So QSettings works on a scratch copy, and a commit checks that
// copy against the values before it is put in place.
//
// A file that cannot be read (over the size cap, not a regular file, or not a settings text)
// is left as it is: the store starts empty and refuses every commit.
class SettingsStore final : public SettingsKey {
public:
    explicit SettingsStore(const QString& registryKey);
    ~SettingsStore() override;

    QString filePath() const;
    QStringList names() const;

    bool valueExists(const QString& name) const override;
    QString readText(const QString& name) const override;
    void writeText(const QString& name, const QString& text) override;
    void writeInteger(const QString& name, qint32 value) override;
    bool deleteValue(const QString& name) override;
    bool commit() override;
    QString errorString() const override;
    QString readError() const override;

private:
    std::optional<QString> storedName(const QString& name) const;
    void write(const QString& name, const QVariant& value);

    QString path_;
    QTemporaryDir scratch_;
    std::unique_ptr<QSettings> settings_;
    QString error_;
    QString readError_;
    int commits_ = 0;
};

}  // namespace platform
