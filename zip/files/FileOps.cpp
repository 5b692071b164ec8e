/*
 * Deletes or trashes files and compares names through the shared fileSystem() object, and opens Qt
 * resources through QFile.
 */
#include "zip/files/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "zip/files/FileSystem.h"

namespace zip {

int EraseFile(const QString& name, bool permanent, const QString& trashedAs) {
    const QString path = name.contains(QLatin1Char('/')) ? name : QDir::current().filePath(name);
    FileSystem& files = fileSystem();
    if (!files.status(path).exists)
        return -1;
    // An empty `trashedAs` falls back to the completed path, not to the bare name that was passed
    // in.
    const bool removed = permanent
                             ? files.remove(path)
                             : files.moveToTrash(path, trashedAs.isEmpty() ? path : trashedAs);
    return removed ? 0 : 1;
}

bool IsSameFile(const QString& name1, const QString& name2) {
    const FileStatus first = fileSystem().status(name1);
    const FileStatus second = fileSystem().status(name2);
    // An inode number is unique only within its device, so both must match.
    if (first.exists && second.exists)
        return first.device == second.device && first.inode == second.inode;
    if (first.exists || second.exists)
        return false;
    // With neither file there, only the text is left to compare: "/a/../b" and "/b" count as the
    // same.
    return QDir::cleanPath(QFileInfo(name1).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(name2).absoluteFilePath());
}

std::unique_ptr<QIODevice> OpenResource(const QString& name, const QString& type) {
    auto file = std::make_unique<QFile>(QStringLiteral(":/zipres/%1/%2").arg(type, name));
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

}  // namespace zip
