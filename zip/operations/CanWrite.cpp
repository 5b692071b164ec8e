// Whether an archive can be written before any work is spent on it.
#include <QFileInfo>

#include "zip/component/Worker.h"
#include "zip/files/FileSystem.h"

namespace zip {

namespace {

constexpr quint32 kAnyWriteBit = 0222;

// A file created in `folder` and removed again.
bool folderTakesNewFile(const QString& folder) {
    QString probe;
    if (!fileSystem().createUnique(folder, QStringLiteral(".velmor-probe-"), probe))
        return false;
    fileSystem().remove(probe);
    return true;
}

}  // namespace

bool TZAWorker::CanWrite(const QString& name) {
    const QFileInfo info(name);
    const QString path = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    const FileStatus status = fileSystem().status(path);
    if (!status.exists) {
        // The probe stands where the file will: it also shows that the folder takes new files.
        if (!fileSystem().create(path))
            return false;
        fileSystem().remove(path);
        return true;
    }
    // Root writes whatever the mode says, but a file without any write bit is meant to stay.
    if (status.folder || (status.mode & kAnyWriteBit) == 0)
        return false;
    // Opening without writing leaves the file's time as it was.
    if (!fileSystem().open(path, 1))
        return false;
    // Every change is written to a temporary file beside the archive and renamed over it.
    return folderTakesNewFile(folder);
}

}  // namespace zip
