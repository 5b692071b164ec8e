#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <functional>

namespace platform {

struct FileWriteResult {
    bool ok = false;
    QString error;  // why the write failed; empty on success

    explicit operator bool() const { return ok; }
};

// Fills `device` with a file's content; returns false (with a reason in `error`) to abandon it.
using FileWriter = std::function<bool(QIODevice& device, QString& error)>;

// Writes the file into a temporary file beside `path` and renames it over `path` only when
// everything was written. On any failure the previous file stays byte for byte as it was and no
// temporary file remains. A link is written through: the new file takes the place of the link's
// target and the link stays. A `path` that reaches anything but a regular file (a device, a
// FIFO, a socket, a folder) is refused and left alone.
FileWriteResult writeFileAtomically(const QString& path, const FileWriter& writer);
FileWriteResult writeFileAtomically(const QString& path, QByteArrayView content);

}  // namespace platform
