#include "platform/files/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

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
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return file.errorString();
    }
    struct stat status {};
    if (::fstat(handle, &status) != 0)
        return systemError();
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("not a regular file");
    size = status.st_size;
    return {};
}

// Up to `limit` bytes of `file`, which held `expected` bytes when it was opened. QIODevice::read(n)
// sets n bytes aside before it reads, so a generous limit would cost its whole size however
// short the file: the buffer grows only with what the file gives.
QByteArray readUpTo(QFile& file, qint64 limit, qint64 expected) {
    constexpr qint64 kGrowth = qint64(1) << 20;
    QByteArray bytes = file.read(std::min(limit, expected + 1));
    while (bytes.size() < limit && file.error() == QFileDevice::NoError) {
        const QByteArray more = file.read(std::min(limit - bytes.size(), kGrowth));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return bytes;
}

BoundedFileRead failed(const QString& path, const QString& why) {
    return {std::nullopt, QStringLiteral("\"%1\": %2").arg(path, why)};
}

QString largerThan(qint64 cap) {
    return QStringLiteral("larger than %1 bytes").arg(cap);
}

}  // namespace

BoundedFileRead readBoundedFile(const QString& path, qint64 cap) {
    QFile file;
    qint64 size = 0;
    if (const QString why = openRegularFile(path, file, size); !why.isEmpty())
        return failed(path, why);
    const auto tooLarge = [&] {
        BoundedFileRead result = failed(path, largerThan(cap));
        result.tooLarge = true;
        return result;
    };
    if (size > cap)
        return tooLarge();
    // The file may grow while it is read.
    QByteArray bytes = readUpTo(file, cap + 1, size);
    if (file.error() != QFileDevice::NoError)
        return failed(path, file.errorString());
    if (bytes.size() > cap)
        return tooLarge();
    return {std::move(bytes), {}};
}

BoundedFileStream::BoundedFileStream(const QString& path, qint64 cap) : path_(path), cap_(cap) {
    qint64 size = 0;
    if (const QString why = openRegularFile(path, file_, size); !why.isEmpty()) {
        error_ = failed(path, why).error;
        return;
    }
    if (size > cap) {
        error_ = failed(path, largerThan(cap)).error;
        return;
    }
    size_ = size;
}

qint64 BoundedFileStream::read(char* into, qint64 most) {
    if (!error_.isEmpty())
        return 0;
    // One byte past the cap tells a file that grew beyond it from one that ends there.
    const qint64 got = file_.read(into, std::min(most, cap_ + 1 - done_));
    if (got < 0) {
        error_ = failed(path_, file_.errorString()).error;
        return 0;
    }
    done_ += got;
    if (done_ > cap_) {
        error_ = failed(path_, largerThan(cap_)).error;
        return 0;
    }
    return got;
}

BoundedFileRead readFileStart(const QString& path, qint64 count) {
    QFile file;
    qint64 size = 0;
    if (const QString why = openRegularFile(path, file, size); !why.isEmpty())
        return failed(path, why);
    QByteArray bytes = readUpTo(file, count, size);
    if (file.error() != QFileDevice::NoError)
        return failed(path, file.errorString());
    return {std::move(bytes), {}};
}

}  // namespace platform
