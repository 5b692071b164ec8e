#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace fuzz_support {

// The input as a file named `name` in a folder kept for the whole run, followed by `tail`;
// empty when it cannot be written.
inline QString inputFile(const char* name, const std::uint8_t* data, std::size_t size,
                         const QByteArray& tail = {}) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.write(tail);
    return path;
}

}  // namespace fuzz_support
