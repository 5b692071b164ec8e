#include "platform/files/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QSaveFile>

namespace platform {

namespace {

// QSaveFile keeps small content in its buffer until commit(), and commit() renames the temporary
// file over the target even when flushing that buffer failed (a full disk turns the old file into
// an empty one). So everything is pushed to the disk and checked while the write can still be
// cancelled.
QString unwrittenReason(QSaveFile& file) {
    if (file.error() != QFileDevice::NoError || !file.flush())
        return file.errorString();
    if (file.size() < file.pos())
        return QStringLiteral("only %1 of %2 bytes reached the disk")
            .arg(file.size())
            .arg(file.pos());
    // Some file systems (network, quota) report a lack of space only when the data are synced.
    if (const int handle = file.handle();
        handle >= 0 && ::fsync(handle) != 0 && errno != EINVAL && errno != EROFS)
        return QString::fromLocal8Bit(strerror(errno));
    return {};
}

// QSaveFile follows a link and renames its new file over whatever the link reaches: a FIFO, a
// socket, or a device node (run as root with a link to /dev/zero, the machine's own node). Only
// a regular file is replaced; a name that does not exist yet, or a link to nothing, is created.
QString notARegularFile(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    return S_ISDIR(status.st_mode) ? QStringLiteral("it is a folder")
                                   : QStringLiteral("it is not a regular file");
}

}  // namespace

FileWriteResult writeFileAtomically(const QString& path, const FileWriter& writer) {
    if (const QString why = notARegularFile(path); !why.isEmpty())
        return {false, QStringLiteral("Cannot write \"%1\": %2").arg(path, why)};
    QSaveFile file(path);
    const auto failure = [&](const QString& why) {
        file.cancelWriting();
        return FileWriteResult{false, QStringLiteral("Cannot write \"%1\": %2").arg(path, why)};
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    QString why;
    if (!writer(file, why))
        return failure(why.isEmpty() ? file.errorString() : why);
    if (const QString unwritten = unwrittenReason(file); !unwritten.isEmpty())
        return failure(unwritten);
    if (!file.commit() || file.error() != QFileDevice::NoError)
        return {false, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString())};
    return {true, {}};
}

FileWriteResult writeFileAtomically(const QString& path, QByteArrayView content) {
    return writeFileAtomically(path, [content](QIODevice& device, QString& error) {
        if (device.write(content.data(), content.size()) != content.size()) {
            error = device.errorString();
            return false;
        }
        return true;
    });
}

}  // namespace platform
