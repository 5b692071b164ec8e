#include "platform/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

BoundedFileRead readBoundedFile(const QString& path, qint64 cap) {
    const auto failure = [&](const QString& why) {
        return BoundedFileRead{std::nullopt, QStringLiteral("\"%1\": %2").arg(path, why)};
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return failure(systemError());
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return failure(file.errorString());
    }
    struct stat status {};
    if (::fstat(handle, &status) != 0)
        return failure(systemError());
    if (!S_ISREG(status.st_mode))
        return failure(QStringLiteral("not a regular file"));
    const auto tooLarge = [&] {
        BoundedFileRead result = failure(QStringLiteral("larger than %1 bytes").arg(cap));
        result.tooLarge = true;
        return result;
    };
    if (status.st_size > cap)
        return tooLarge();
    // The file may grow while it is read.
    QByteArray bytes = file.read(cap + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(file.errorString());
    if (bytes.size() > cap)
        return tooLarge();
    return {std::move(bytes), {}};
}

}  // namespace platform
