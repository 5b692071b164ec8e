#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// A fresh data folder and settings folder for one test: VELMOR_DATA_DIR and XDG_CONFIG_HOME
// point into a temporary folder while the object lives, and are put back afterwards.
class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    // The data folder, with a trailing separator.
    QString path() const;
    QString filePath(const QString& name) const;
    QString configPath() const;
    // Writes `content` to `name` inside the data folder (sub-folders are created).
    void writeFile(const QString& name, const QByteArray& content) const;
    // Copies the zip engine library this build made (named by VELMOR_ZIPENGINE_MODULE) into the
    // data folder, where the zip component looks for it; false when it cannot.
    bool addBuiltZipEngine() const;

private:
    QTemporaryDir root_;
    QByteArray previousData_;
    QByteArray previousConfig_;
    bool hadData_;
    bool hadConfig_;
};

}  // namespace testing_support
