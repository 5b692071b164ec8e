#include "platform/files/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {

QString withTrailingSeparator(QString folder) {
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

}  // namespace

QString programFolder() {
    return withTrailingSeparator(QDir::cleanPath(QCoreApplication::applicationDirPath()));
}

QString dataFolder() {
    const QString overridden = qEnvironmentVariable("VELMOR_DATA_DIR");
    if (!overridden.isEmpty())
        return withTrailingSeparator(QDir::cleanPath(QDir(overridden).absolutePath()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return withTrailingSeparator(QDir::cleanPath(documents)) + QStringLiteral("Velmor/");
}

QString dataFilePath(const QString& name) {
    QString normalized = name;
    normalized.replace(u'\\', u'/');
    if (!normalized.contains(u'/'))
        return dataFolder() + normalized;
    return normalized;
}

QString acquisitionsFolder() {
    return dataFolder() + QStringLiteral("Acquisitions");
}

}  // namespace platform
