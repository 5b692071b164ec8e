#pragma once

#include <QByteArray>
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

// The first `count` bytes of the file at `path` (fewer when it is shorter), under the same rule:
// a regular file, opened without waiting for a writer.
BoundedFileRead readFileStart(const QString& path, qint64 count);

}  // namespace platform
