/*
 * Gives the zip code its access to files and mounts on Linux, partly through Qt and partly through
 * direct system calls. FileSystem::headless hands out a single shared PosixFileSystem, which keeps
 * no state of its own; an open file's state lives in the handle that openRead gives to the caller.
 * Failures come back as values, not exceptions: a null handle, an untouched FileStatus, false or
 * an empty optional.
 */
#include "zip/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace zip {

// A count of zero or less gives an empty array without calling the virtual read. A short read is
// cut to what arrived: 30 bytes of 100 asked for give 30. End of file and a read error both give
// an empty array, so callers who must tell them apart need the other overload.
QByteArray ReadHandle::read(qint64 count) {
    QByteArray bytes(count > 0 ? count : 0, '\0');
    const qint64 got = bytes.isEmpty() ? 0 : read(bytes.data(), count);
    bytes.truncate(got > 0 ? got : 0);
    return bytes;
}

namespace {

class FileReadHandle final : public ReadHandle {
public:
    explicit FileReadHandle(const QString& path) : file_(path) {}
    bool open() { return file_.open(QIODevice::ReadOnly); }

    // This override hides the one-argument read of the base class, which is reached through a
    // ReadHandle.
    qint64 read(char* buffer, qint64 count) override { return file_.read(buffer, count); }
    bool seek(qint64 position) override { return position >= 0 && file_.seek(position); }
    qint64 size() override { return file_.size(); }

private:
    QFile file_;
};

// The block device behind `device` says whether its medium can be taken out; a partition
// answers through its parent disk.
bool isRemovableDevice(const QString& device) {
    // Sources without a device node, such as tmpfs or network shares, count as fixed.
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // Links are resolved first, because sysfs lists devices under their kernel names.
    const QString name = QFileInfo(device).canonicalFilePath().section(QLatin1Char('/'), -1);
    const QString block = QStringLiteral("/sys/class/block/") + name;
    // The first flag file that opens decides. A partition has none of its own, so sdb1 is answered
    // by the one of sdb, a folder higher. That path must be resolved beforehand, since the entries
    // in /sys/class/block are links.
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
        auto handle = std::make_unique<FileReadHandle>(path);
        if (!handle->open())
            return nullptr;
        return handle;
    }
    FileStatus status(const QString& path) override {
        struct stat info {};
        FileStatus result;
        // stat follows symbolic links, so a link reports its target, and one that leads nowhere
        // counts as missing.
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
            return result;
        result.exists = true;
        result.folder = S_ISDIR(info.st_mode);
        result.device = info.st_dev;
        result.inode = info.st_ino;
        result.size = info.st_size;
        // Widened before multiplying so that the product is 64 bits wide: 2 s and 5 ns give
        // 2000000005.
        result.modifiedNs = qint64{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
        result.mode = info.st_mode;
        return result;
    }
    bool remove(const QString& path) override {
        // unlink does not remove folders, so for those this returns false.
        return ::unlink(QFile::encodeName(path).constData()) == 0;
    }
    bool moveToTrash(const QString& path) override { return QFile::moveToTrash(path); }
    bool makeFolder(const QString& path) override {
        // The process's umask narrows these permissions. An existing folder or a missing parent
        // makes the call fail.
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
        // This is the space the current user may fill, which can be less than all free blocks.
        mount.freeBytes = storage.bytesAvailable();
        mount.blockSize = storage.blockSize();
        return mount;
    }
};

}  // namespace

FileSystem& FileSystem::headless() {
    // Created on the first call, which C++ makes safe across threads, and kept until the program
    // ends; callers must not delete it.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace zip
