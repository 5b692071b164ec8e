#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace platform {

struct BoundedFileRead {
    std::optional<QByteArray> bytes;
    QString error;  // why there are no bytes; empty when the file was read
    // A file above the cap is a fault worth reporting, where a missing one may be expected.
    bool tooLarge = false;
};

// The whole content of the file at `path`, when it is a regular file of at most `cap` bytes.
// Files from outside may be anything: a FIFO would block the program, a device or a link to one
// never ends, and a huge file would exhaust memory. So nothing but a regular file is read, and
// never more than one byte past the cap.
BoundedFileRead readBoundedFile(const QString& path, qint64 cap);

// A file read a block at a time under the same rule as readBoundedFile, for a reader that needs
// no more than a block in memory at once.
class BoundedFileStream {
public:
    BoundedFileStream(const QString& path, qint64 cap);

    // The size the file had when it was opened; 0 when it was not.
    qint64 size() const { return size_; }
    // Up to `most` bytes, appended to nothing: 0 at the end, and at a failure, which error() then
    // tells (the file could not be opened or read, or it holds more than the cap).
    qint64 read(char* into, qint64 most);
    // Empty while nothing went wrong.
    const QString& error() const { return error_; }

private:
    QString path_;
    QFile file_;
    qint64 cap_;
    qint64 size_ = 0;
    qint64 done_ = 0;
    QString error_;
};

// The first `count` bytes of the file at `path` (fewer when it is shorter), under the same rule:
// a regular file, opened without waiting for a writer.
BoundedFileRead readFileStart(const QString& path, qint64 count);

}  // namespace platform
