// Encrypted data files from anywhere: the buffer reader and the stream reader agree on every
// input, and a decrypted file encrypted again under its own header gives back its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/files/encrypted/EncryptedFile.h"
#include "tests/device/EncryptedStreams.h"
#include "tests/device/FixedHeaderSource.h"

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

    const testing_support::StreamRun streamed = testing_support::decryptInMemory(file);
    if ((streamed.result == kCryptOk) != magic ||
        (streamed.result != kCryptOk && !streamed.output.isEmpty()))
        std::abort();
    if (magic && streamed.output != block.plain())
        std::abort();

    if (decrypted) {
        const testing_support::FixedHeaderSource fixed(testing_support::headerOf(file));
        const testing_support::StreamRun again = testing_support::encryptInMemory(block.plain());
        if (again.result != kCryptOk ||
            again.output.sliced(kEncryptedFileMagicSize) != file.sliced(kEncryptedFileMagicSize))
            std::abort();
    }
    return 0;
}
