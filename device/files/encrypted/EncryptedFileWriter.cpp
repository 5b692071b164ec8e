/*
 * Feeds plain bytes from memory through the stream encryption into an atomic file write.
 */
#include "device/files/encrypted/EncryptedFileWriter.h"

#include <QBuffer>

#include "device/files/encrypted/EncryptedFile.h"

platform::FileWriteResult saveEncryptedFile(QByteArrayView plain, const QString& path) {
    return platform::writeFileAtomically(path, [plain](QIODevice& target, QString& error) {
        // QBuffer reads from a QByteArray, so the view is copied into one that outlives it.
        QByteArray bytes = plain.toByteArray();
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        if (EncryptStream(&source, &target) != kCryptOk) {
            // The message comes from the target, the side that writes to disk.
            error = target.errorString();
            return false;
        }
        return true;
    });
}
