/*
 * Reads regular files within a byte limit. Both readers open through openRegularFile and turn its
 * reason into a message that names the path; above the limit, readBoundedFile fails while
 * readFileStart returns just the beginning.
 */
#include "platform/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Reads errno, so it must come right after the failing call, before another call can change it.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Opens `path` for reading into `file` when it is a regular file; otherwise says why.
QString openRegularFile(const QString& path, QFile& file, qint64& size) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return systemError();
    // Once this succeeds the QFile owns the descriptor and closes it on later returns; on failure
    // it is closed by hand.
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return file.errorString();
    }
    struct stat status {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(handle, &status) != 0)
        return systemError();
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("not a regular file");
    size = status.st_size;
    // Empty text means success, and size is set only on this path.
    return {};
}

BoundedFileRead failed(const QString& path, const QString& why) {
    return {std::nullopt, QStringLiteral("\"%1\": %2").arg(path, why)};
}

}  // namespace

BoundedFileRead readBoundedFile(const QString& path, qint64 cap) {
    QFile file;
    qint64 size = 0;
    if (const QString why = openRegularFile(path, file, size); !why.isEmpty())
        return failed(path, why);
    const auto tooLarge = [&] {
        BoundedFileRead result = failed(path, QStringLiteral("larger than %1 bytes").arg(cap));
        result.tooLarge = true;
        return result;
    };
    if (size > cap)
        return tooLarge();
    // The file may grow while it is read.
    QByteArray bytes = file.read(cap + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(path, file.errorString());
    // With a cap of 10 the read asks for 11 bytes: getting 11 proves the file too large.
    if (bytes.size() > cap)
        return tooLarge();
    return {std::move(bytes), {}};
}

BoundedFileRead readFileStart(const QString& path, qint64 count) {
    QFile file;
    qint64 size = 0;
    if (const QString why = openRegularFile(path, file, size); !why.isEmpty())
        return failed(path, why);
    QByteArray bytes = file.read(count);
    if (file.error() != QFileDevice::NoError)
        return failed(path, file.errorString());
    return {std::move(bytes), {}};
}

}  // namespace platform
