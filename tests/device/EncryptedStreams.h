#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include "device/files/encrypted/EncryptedFile.h"

namespace testing_support {

// One run of a stream routine from bytes in memory into an empty buffer.
struct StreamRun {
    int result = -1;
    QByteArray output;  // what the routine wrote, also after a failure
};

inline StreamRun runInMemory(int (*routine)(QIODevice*, QIODevice*), QByteArrayView input) {
    QByteArray bytes = input.toByteArray();
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    const int result = routine(&source, &target);
    return {result, target.data()};
}

inline StreamRun encryptInMemory(QByteArrayView plain) {
    return runInMemory(EncryptStream, plain);
}

inline StreamRun decryptInMemory(QByteArrayView file) {
    return runInMemory(DecryptStream, file);
}

// Writes `plain` encrypted to `path`, then stretches the file to `size` bytes with a hole: a file
// with a valid header as large as a test needs, at no cost on the disk.
inline bool writeEncryptedFile(const QString& path, QByteArrayView plain, qint64 size) {
    const StreamRun encrypted = encryptInMemory(plain);
    QFile file(path);
    return encrypted.result == kCryptOk && file.open(QIODevice::WriteOnly) &&
           file.write(encrypted.output) == encrypted.output.size() && file.resize(size);
}

}  // namespace testing_support
