#include "zip/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace zip {

QByteArray ReadHandle::read(qint64 count) {
    QByteArray bytes(count > 0 ? count : 0, '\0');
    const qint64 got = bytes.isEmpty() ? 0 : read(bytes.data(), count);
    bytes.truncate(got > 0 ? got : 0);
    return bytes;
}

namespace {

class PosixReadHandle final : public ReadHandle {
public:
    explicit PosixReadHandle(int fd) : fd_(fd) {}
    ~PosixReadHandle() override { ::close(fd_); }
    PosixReadHandle(const PosixReadHandle&) = delete;
    PosixReadHandle& operator=(const PosixReadHandle&) = delete;

    qint64 read(char* buffer, qint64 count) override {
        qint64 total = 0;
        while (total < count) {
            const ssize_t got = ::read(fd_, buffer + total, static_cast<size_t>(count - total));
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }
    bool seek(qint64 position) override {
        return position >= 0 && ::lseek(fd_, position, SEEK_SET) == position;
    }
    qint64 size() override {
        struct stat info {};
        return ::fstat(fd_, &info) == 0 ? info.st_size : -1;
    }

private:
    int fd_;
};

// The block device behind `device` says whether its medium can be taken out; a partition
// answers through its parent disk.
bool isRemovableDevice(const QString& device) {
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    const QString name = QFileInfo(device).canonicalFilePath().section(QLatin1Char('/'), -1);
    const QString block = QStringLiteral("/sys/class/block/") + name;
    for (const QString& flag :
         {block + QStringLiteral("/removable"),
          QFileInfo(block).canonicalFilePath() + QStringLiteral("/../removable")}) {
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly))
            return file.read(1) == "1";
    }
    return false;
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<ReadHandle> openRead(const QString& path) override {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        return std::make_unique<PosixReadHandle>(fd);
    }
    FileStatus status(const QString& path) override {
        struct stat info {};
        FileStatus result;
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
            return result;
        result.exists = true;
        result.folder = S_ISDIR(info.st_mode);
        result.device = info.st_dev;
        result.inode = info.st_ino;
        result.size = info.st_size;
        result.modifiedNs = qint64{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
        result.mode = info.st_mode;
        return result;
    }
    bool remove(const QString& path) override {
        return ::unlink(QFile::encodeName(path).constData()) == 0;
    }
    bool moveToTrash(const QString& path) override { return QFile::moveToTrash(path); }
    bool makeFolder(const QString& path) override {
        return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0;
    }
    std::optional<MountInfo> mountOf(const QString& path) override {
        const QStorageInfo storage(path);
        if (!storage.isValid())
            return std::nullopt;
        MountInfo mount;
        mount.mountPoint = storage.rootPath();
        mount.type = QString::fromUtf8(storage.fileSystemType());
        mount.device = QString::fromUtf8(storage.device());
        mount.removable = isRemovableDevice(mount.device);
        mount.label = storage.name();
        mount.totalBytes = storage.bytesTotal();
        mount.freeBytes = storage.bytesAvailable();
        mount.blockSize = storage.blockSize();
        return mount;
    }
};

}  // namespace

FileSystem& FileSystem::headless() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace zip
