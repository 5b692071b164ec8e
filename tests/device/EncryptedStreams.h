#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>

#include "device/files/EncryptedFile.h"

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

}  // namespace testing_support
