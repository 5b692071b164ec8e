#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "platform/Seam.h"

namespace zip {

struct FileStatus {
    bool exists = false;
    bool folder = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;  // since the epoch, UTC
    quint32 mode = 0;
};

struct MountInfo {
    QString mountPoint;
    QString type;    // the file-system type: "ext4", "tmpfs", "nfs4", ...
    QString device;  // "/dev/sda1", or the source of a network mount
    bool removable = false;
    QString label;
    qint64 totalBytes = -1;
    qint64 freeBytes = -1;  // available to the caller
    qint64 blockSize = 0;
};

// A file open for reading; closed when the handle goes.
class ReadHandle {
public:
    virtual ~ReadHandle() = default;
    // The bytes read, fewer at the end of the file; -1 on an error.
    virtual qint64 read(char* buffer, qint64 count) = 0;
    virtual bool seek(qint64 position) = 0;
    virtual qint64 size() = 0;

    // Up to `count` bytes from the current position.
    QByteArray read(qint64 count);
};

// Every disk access of the zip component goes through this, so that tests can fake mounts and
// failures. Paths use "/".
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual std::unique_ptr<ReadHandle> openRead(const QString& path) = 0;
    // Follows symbolic links.
    virtual FileStatus status(const QString& path) = 0;
    virtual bool remove(const QString& path) = 0;
    virtual bool moveToTrash(const QString& path) = 0;
    virtual bool makeFolder(const QString& path) = 0;
    // The mount holding `path`, which must exist.
    virtual std::optional<MountInfo> mountOf(const QString& path) = 0;

    // The machine's own file system.
    static FileSystem& headless();
};

inline FileSystem& fileSystem() {
    return platform::Seam<FileSystem>::get();
}

}  // namespace zip
