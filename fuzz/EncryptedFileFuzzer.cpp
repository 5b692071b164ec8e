// Encrypted data files from anywhere: the buffer reader and the stream reader agree on every
// input, and a decrypted file encrypted again under its own header gives back its bytes.
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/EncryptedFile.h"
#include "tests/device/FixedHeaderSource.h"

namespace {

QByteArray decryptedByStream(const QByteArray& file, int& result) {
    QByteArray bytes = file;
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    result = DecryptStream(&source, &target);
    return target.data();
}

QByteArray encryptedByStream(QByteArrayView plain) {
    QByteArray bytes = plain.toByteArray();
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    if (EncryptStream(&source, &target) != kCryptOk)
        std::abort();
    return target.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool complete = file.size() >= kEncryptedFileDataOffset;
    const bool magic =
        complete && file.first(kEncryptedFileMagicSize)
                            .compare(QByteArrayView(kEncryptedFileMagic), Qt::CaseInsensitive) == 0;

    DataBlock block;
    const bool decrypted = DecryptBuffer(file, block);
    if (decrypted != complete || block.isNull() == decrypted)
        std::abort();

    int result = -1;
    const QByteArray streamed = decryptedByStream(file, result);
    if ((result == kCryptOk) != magic || (result != kCryptOk && !streamed.isEmpty()))
        std::abort();
    if (magic && streamed != block.plain())
        std::abort();

    if (decrypted) {
        const testing_support::FixedHeaderSource fixed(testing_support::headerOf(file));
        if (encryptedByStream(block.plain()).sliced(kEncryptedFileMagicSize) !=
            file.sliced(kEncryptedFileMagicSize))
            std::abort();
    }
    return 0;
}
