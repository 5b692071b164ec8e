/*
 * Works out the program and data folders and places files in them. Both folders are returned with
 * a trailing slash so that names can be appended directly.
 */
#include "platform/files/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {

QString withTrailingSeparator(QString folder) {
    // cleanPath keeps the slash of the root folder "/", which must not be doubled.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

}  // namespace

QString programFolder() {
    return withTrailingSeparator(QDir::cleanPath(QCoreApplication::applicationDirPath()));
}

QString dataFolder() {
    // A non-empty override wins over the documents location; a relative one is resolved against
    // the current directory.
    const QString overridden = qEnvironmentVariable("VELMOR_DATA_DIR");
    if (!overridden.isEmpty())
        return withTrailingSeparator(QDir::cleanPath(QDir(overridden).absolutePath()));
    return dataFolderBelow(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString dataFolderBelow(const QString& documents) {
    const QString parent = documents.isEmpty() ? QDir::homePath() : documents;
    return withTrailingSeparator(QDir::cleanPath(parent)) + QStringLiteral("Velmor/");
}

QString dataFilePath(const QString& name) {
    QString normalized = name;
    normalized.replace(u'\\', u'/');
    // Only a bare name goes into the data folder; "sub\a.txt" just becomes "sub/a.txt".
    if (!normalized.contains(u'/'))
        return dataFolder() + normalized;
    return normalized;
}

QString acquisitionsFolder() {
    return dataFolder() + QStringLiteral("Acquisitions");
}

}  // namespace platform
