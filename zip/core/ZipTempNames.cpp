/*
 * Picks unused names for temporary files and tells whether a folder's drive suits work files. A
 * name is found by letting Qt create a unique probe file, removing it and putting the wanted
 * extension on its base name. An empty result means failure, so callers must test for it.
 */
#include "zip/core/ZipTempNames.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "zip/files/FileSystem.h"
#include "zip/files/TZAWorkDrive.h"

namespace zip {

namespace {

// Created with mode 0700 on first use and removed with its contents at exit.
QString privateTempFolder() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/velmor-zip-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

}  // namespace

QString makeZipTempName(const QString& folder, const QString& prefix, const QString& extension) {
    const QString base = folder.isEmpty() ? privateTempFolder() : folder;
    if (base.isEmpty())
        return {};
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name;
        {
            // The inner scope deletes the probe before the existence check; with an empty
            // extension the result can be the probe's own path.
            QTemporaryFile probe(QDir(base).filePath(prefix + QStringLiteral("XXXXXX")));
            if (!probe.open())
                return {};
            name = probe.fileName();
        }
        const QFileInfo info(name);
        const QString result = info.dir().filePath(info.completeBaseName() + extension);
        if (!fileSystem().status(result).exists)
            return result;
    }
    return {};
}

bool isWorkFolderDrive(const QString& folder) {
    TZAWorkDrive drive;
    drive.SetDrive(folder);
    return drive.DriveType() == kDriveFixed || drive.DriveType() == kDriveRamDisk;
}

}  // namespace zip
