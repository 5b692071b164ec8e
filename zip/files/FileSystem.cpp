/*
 * Puts the file system interface onto POSIX calls, with Qt converting path names, reading files
 * and describing mounts. Opening a file by path runs through one check that lets only regular
 * files pass, and the resulting descriptor is then owned by a handle object that closes it. Path
 * operations keep nothing between calls, so the single shared instance has no state of its own.
 * Failures come back as false, a null handle or an empty status.
 */
#include "zip/files/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "zip/files/Trash.h"

namespace zip {

QByteArray ReadHandle::read(qint64 count) {
    // A negative or zero count gives an empty array without touching the file. A failed read also
    // comes back empty, so this overload cannot tell an error from the end of the file.
    QByteArray bytes(count > 0 ? count : 0, '\0');
    const qint64 got = bytes.isEmpty() ? 0 : read(bytes.data(), count);
    bytes.truncate(got > 0 ? got : 0);
    return bytes;
}

namespace {

// Opens `path` when it is a regular file. A FIFO would wait for a writer that may never come
// (a FIFO named like the program's archive hangs its start-up), and a device has no end: both
// are answered as an open that failed, with errno telling why.
int openRegular(const QString& path, int flags) {
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for its other end. The
    // mode 0666 matters only when O_CREAT is among the flags, and the process's umask still
    // reduces it.
    const int fd =
        ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    // The kind is checked on the open descriptor, not on the path, so the file examined is the
    // very one handed back even if the name is replaced meanwhile.
    struct stat info {};
    int why = 0;
    if (::fstat(fd, &info) != 0)
        why = errno;
    else if (!S_ISREG(info.st_mode))
        why = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        why = errno;
    // By now O_NONBLOCK has been cleared again, so the caller gets a descriptor with ordinary
    // blocking behaviour.
    if (why == 0)
        return fd;
    ::close(fd);
    // Set after the close, which may itself change errno.
    errno = why;
    return -1;
}

class FileReadHandle final : public ReadHandle {
public:
    explicit FileReadHandle(const QString& path) : path_(path) {}
    bool open() {
        const int fd = openRegular(path_, O_RDONLY);
        if (fd < 0)
            return false;
        // With AutoCloseHandle a successful open passes the descriptor to file_, which closes it
        // when this handle is destroyed. Until then it belongs to this function.
        if (file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return true;
        ::close(fd);
        return false;
    }

    qint64 read(char* buffer, qint64 count) override { return file_.read(buffer, count); }
    bool seek(qint64 position) override { return position >= 0 && file_.seek(position); }
    qint64 size() override { return file_.size(); }

private:
    QString path_;
    QFile file_;
};

// The block device behind `device` says whether its medium can be taken out; a partition
// answers through its parent disk.
bool isRemovableDevice(const QString& device) {
    // Sources such as "tmpfs" or "server:/share" have no block device and count as not removable.
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // Resolves links first: a /dev/mapper entry usually points to a node such as /dev/dm-0, and
    // sysfs lists devices under that last name.
    const QString name = QFileInfo(device).canonicalFilePath().section(QLatin1Char('/'), -1);
    const QString block = QStringLiteral("/sys/class/block/") + name;
    // For a whole disk the first path exists. For sda1 it does not, but the sysfs link resolves to
    // a folder inside that of sda, so "/.." reaches the parent's flag. The first file that opens
    // decides.
    for (const QString& flag :
         {block + QStringLiteral("/removable"),
          QFileInfo(block).canonicalFilePath() + QStringLiteral("/../removable")}) {
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly))
            return file.read(1) == "1";
    }
    return false;
}

FileStatus statusOf(const struct stat& info) {
    FileStatus result;
    result.exists = true;
    result.folder = S_ISDIR(info.st_mode);
    result.device = info.st_dev;
    result.inode = info.st_ino;
    result.size = info.st_size;
    // Widened to 64 bits before multiplying: 5 s and 7 ns become 5000000007.
    result.modifiedNs = qint64{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    result.mode = info.st_mode;
    return result;
}

// Sole owner of its descriptor; a copy would close the same number twice, hence the deleted copy
// operations.
class PosixFileHandle final : public FileHandle {
public:
    explicit PosixFileHandle(int fd) : fd_(fd) {}
    ~PosixFileHandle() override {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PosixFileHandle(const PosixFileHandle&) = delete;
    PosixFileHandle& operator=(const PosixFileHandle&) = delete;

    qint64 read(char* buffer, qint64 count) override {
        return whole(count, [&](qint64 done) {
            return ::read(fd_, buffer + done, static_cast<size_t>(count - done));
        });
    }
    qint64 write(const char* buffer, qint64 count) override {
        return whole(count, [&](qint64 done) {
            return ::write(fd_, buffer + done, static_cast<size_t>(count - done));
        });
    }
    qint64 seek(qint64 offset, int origin) override {
        // Any origin other than 1 or 2 counts from the start.
        const int whence = origin == 1 ? SEEK_CUR : (origin == 2 ? SEEK_END : SEEK_SET);
        return ::lseek(fd_, offset, whence);
    }
    qint64 size() override {
        struct stat info {};
        return ::fstat(fd_, &info) == 0 ? info.st_size : -1;
    }
    FileStatus status() override {
        struct stat info {};
        return ::fstat(fd_, &info) == 0 ? statusOf(info) : FileStatus{};
    }
    bool truncate() override {
        // The position is where the file gets cut, so callers seek there first; truncating leaves
        // it unchanged.
        const off_t position = ::lseek(fd_, 0, SEEK_CUR);
        return position >= 0 && ::ftruncate(fd_, position) == 0;
    }
    // The mask keeps the permission, set-id and sticky bits and drops the file type, so the mode
    // from a FileStatus can be passed as it is.
    bool setMode(quint32 mode) override { return ::fchmod(fd_, mode & 07777) == 0; }
    bool sync() override { return ::fsync(fd_) == 0; }
    bool close() override {
        const int fd = fd_;
        // Cleared before closing, so the destructor does not close the number again after it may
        // have been given to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    // Repeats a partial transfer until `count` bytes moved, the file ended or an error came;
    // an error after some bytes reports those bytes.
    template <class Step>
    static qint64 whole(qint64 count, Step step) {
        // Each step gets the count moved so far as its offset. With a count of 10 and a first
        // transfer of 6, the next step starts at 6 and asks for 4. A count of 0 or less returns 0
        // without a system call.
        qint64 total = 0;
        while (total < count) {
            // A signal that interrupts the call before any byte moved is no failure; the same step
            // is repeated.
            const ssize_t moved = step(total);
            if (moved < 0 && errno == EINTR)
                continue;
            if (moved < 0)
                return total > 0 ? total : -1;
            // Zero from a read means the end of the file; stopping here also keeps a write that
            // makes no progress from looping forever.
            if (moved == 0)
                break;
            total += moved;
        }
        return total;
    }

    int fd_;
};

std::unique_ptr<FileHandle> handleFor(int fd) {
    // Nothing is called in between, so errno from the failed open still reaches the caller.
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixFileHandle>(fd);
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
        // Any failure counts as not existing, a folder without search permission included.
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        return statusOf(info);
    }
    bool remove(const QString& path) override {
        // Removes files only; a folder makes unlink fail. A symbolic link is removed itself, not
        // its target.
        return ::unlink(QFile::encodeName(path).constData()) == 0;
    }
    bool moveToTrash(const QString& path, const QString& originalPath) override {
        return MoveToUserTrash(path, originalPath);
    }
    bool makeFolder(const QString& path) override {
        // Makes one level only and fails when the name is already taken; ForceDirectory builds on
        // both.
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
    std::unique_ptr<FileHandle> open(const QString& path, int access) override {
        const int flags = access == 2 ? O_RDWR : (access == 1 ? O_WRONLY : O_RDONLY);
        return handleFor(openRegular(path, flags));
    }
    std::unique_ptr<FileHandle> create(const QString& path) override {
        // An existing file is emptied by the open itself, before its handle exists.
        return handleFor(openRegular(path, O_RDWR | O_CREAT | O_TRUNC));
    }
    std::unique_ptr<FileHandle> createUnique(const QString& folder, const QString& prefix,
                                             QString& name) override {
        // mkostemp writes the chosen characters into this buffer, so it must be a modifiable copy.
        // Folder "/tmp" and prefix "ab" give "/tmp/abXXXXXX".
        QByteArray pattern = QFile::encodeName(folder);
        if (!pattern.endsWith('/'))
            pattern += '/';
        pattern += QFile::encodeName(prefix) + "XXXXXX";
        // Creates the file exclusively, readable and writable by its owner alone. It is therefore
        // a new regular file and needs no check by openRegular.
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0)
            name = QFile::decodeName(pattern);
        return handleFor(fd);
    }
    bool rename(const QString& from, const QString& to) override {
        // Works only within one file system; across two it fails and a caller has to copy instead.
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) ==
               0;
    }
    bool link(const QString& existing, const QString& newName) override {
        // Makes a hard link, which fails when the new name exists, unlike rename, which would
        // replace it.
        return ::link(QFile::encodeName(existing).constData(),
                      QFile::encodeName(newName).constData()) == 0;
    }
    bool syncFolder(const QString& folder) override {
        // fsync needs a descriptor, and a folder can only be opened for reading.
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        return synced;
    }
    bool setModified(const QString& path, qint64 modifiedNs) override {
        // UTIME_OMIT leaves the access time as it is. The modification time is split back into
        // seconds and nanoseconds: 5000000007 gives 5 and 7.
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {static_cast<time_t>(modifiedNs / 1000000000),
                                           static_cast<long>(modifiedNs % 1000000000)}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    }
};

}  // namespace

FileSystem& FileSystem::headless() {
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace zip
