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

// A file open through a descriptor; closed when the handle goes. Failures leave errno set.
class FileHandle {
public:
    virtual ~FileHandle() = default;
    // The bytes read, fewer only at the end of the file; -1 on an error.
    virtual qint64 read(char* buffer, qint64 count) = 0;
    // The bytes written, fewer when the medium is full; -1 on an error.
    virtual qint64 write(const char* buffer, qint64 count) = 0;
    // Origin 0 the start, 1 the current position, 2 the end; the new position or -1.
    virtual qint64 seek(qint64 offset, int origin) = 0;
    virtual qint64 size() = 0;
    // What the open file is now, whatever its name has become meanwhile; `exists` false on an
    // error.
    virtual FileStatus status() = 0;
    // Ends the file at the current position.
    virtual bool truncate() = 0;
    virtual bool setMode(quint32 mode) = 0;
    virtual bool sync() = 0;
    // Reports what closing found (a late write error of a network file, for one); the handle is
    // closed either way.
    virtual bool close() = 0;
};

// Every disk access of the zip component goes through this, so that tests can fake mounts and
// failures. Paths use "/". Only regular files open: any other kind answers as a failed open.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual std::unique_ptr<ReadHandle> openRead(const QString& path) = 0;
    // Follows symbolic links.
    virtual FileStatus status(const QString& path) = 0;
    virtual bool remove(const QString& path) = 0;
    // Moves `path` to the user's trash as the file `originalPath`: under its name, and back to
    // it when restored.
    virtual bool moveToTrash(const QString& path, const QString& originalPath) = 0;
    virtual bool makeFolder(const QString& path) = 0;
    // The mount holding `path`, which must exist.
    virtual std::optional<MountInfo> mountOf(const QString& path) = 0;

    // Access 0 reads, 1 writes, 2 does both; never creates or truncates.
    virtual std::unique_ptr<FileHandle> open(const QString& path, int access) = 0;
    // Creates or truncates `path` for reading and writing.
    virtual std::unique_ptr<FileHandle> create(const QString& path) = 0;
    // A new empty file in `folder` named `prefix` and six random characters; `name` gets its
    // path.
    virtual std::unique_ptr<FileHandle> createUnique(const QString& folder, const QString& prefix,
                                                     QString& name) = 0;
    // Replaces `to` atomically when it exists.
    virtual bool rename(const QString& from, const QString& to) = 0;
    virtual bool link(const QString& existing, const QString& newName) = 0;
    // Makes the folder's entries (a rename, a new file) durable.
    virtual bool syncFolder(const QString& folder) = 0;
    virtual bool setModified(const QString& path, qint64 modifiedNs) = 0;

    // The machine's own file system.
    static FileSystem& headless();
};

inline FileSystem& fileSystem() {
    return platform::Seam<FileSystem>::get();
}

}  // namespace zip
