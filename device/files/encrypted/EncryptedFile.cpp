/*
 * Encrypts and decrypts the container through streams, memory images and files. Each route derives
 * an RC4 state from the 144 header bytes and then runs the data through it; since RC4 is
 * symmetric, the same pump serves both directions. The stream routines check or write the magic
 * first, whereas the memory route skips it. The file functions add a size cap when reading and an
 * atomic replacement when writing, and leave the cipher work to the other two routes.
 */
#include "device/files/encrypted/EncryptedFile.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <cstring>
#include <span>
#include <vector>

#include "platform/Seam.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/BoundedFile.h"

namespace {

constexpr std::size_t kMaskCount = 16;
// 144 - 16 = 128 bytes, one for each bit of the 16 masks.
constexpr std::size_t kMaterialSize = kEncryptedFileHeaderSize - kMaskCount;
// Only bounds the working buffer: RC4 is a stream cipher, so any chunking gives the same bytes.
// Large chunks keep the per-call cost of the streams small next to the cipher itself.
constexpr qint64 kChunkSize = 64 * 1024;

class SystemHeaderSource final : public EncryptionHeaderSource {
public:
    EncryptionHeader next() override {
        // 36 words of 4 bytes fill the 144 header bytes exactly.
        std::array<quint32, kEncryptedFileHeaderSize / sizeof(quint32)> words;
        QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
        EncryptionHeader header;
        std::memcpy(header.data(), words.data(), header.size());
        return header;
    }
};

// Returns a cipher at the start of its keystream. Every file needs its own, because encrypting or
// decrypting advances the state.
arcfour_ctx cipherFor(std::span<const std::uint8_t, kEncryptedFileHeaderSize> header) {
    const auto masks = header.first<kMaskCount>();
    const auto material = header.subspan<kMaskCount>();
    // Left uninitialised: only the first `count` bytes are hashed, and even masks with all bits
    // set select no more than the 128 that fit.
    std::array<std::uint8_t, kMaterialSize> selected;
    // Least significant bit first, as every file written so far was keyed: the selected bytes
    // stay in file order, and that order is part of the key.
    std::size_t count = 0;
    for (std::size_t j = 0; j < masks.size(); ++j) {
        for (std::size_t i = 0; i < 8; ++i) {
            // With masks[1] = 0x05, bits 0 and 2 select material[8] and material[10], in that
            // order.
            if ((masks[j] >> i) & 1U)
                selected[count++] = material[8 * j + i];
        }
    }
    md5_ctx md5;
    md5_init(&md5);
    // Masks that are all zero select nothing; the key is then the digest of no bytes, which is
    // still a valid key.
    md5_update(&md5, count, selected.data());
    std::array<std::uint8_t, MD5_DIGEST_SIZE> digest;
    md5_digest(&md5, digest.size(), digest.data());

    arcfour_ctx rc4;
    arcfour_set_key(&rc4, digest.size(), digest.data());
    return rc4;
}

// The caller must have made sure that at least kEncryptedFileDataOffset bytes stand at
// `fileStart`.
std::span<const std::uint8_t, kEncryptedFileHeaderSize> headerOf(const char* fileStart) {
    return std::span<const std::uint8_t, kEncryptedFileHeaderSize>(
        reinterpret_cast<const std::uint8_t*>(fileStart + kEncryptedFileMagicSize),
        kEncryptedFileHeaderSize);
}

// Reads until `size` bytes arrived or the source ends; -1 when the source fails.
qint64 readFully(QIODevice& source, char* data, qint64 size) {
    qint64 total = 0;
    while (total < size) {
        // A device may deliver fewer bytes than asked for, so one short read does not yet mean
        // that the header is cut off.
        const qint64 got = source.read(data + total, size - total);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

// Runs the rest of `source` through the cipher into `target`.
bool pump(QIODevice& source, QIODevice& target, arcfour_ctx& rc4) {
    // The cipher comes in by reference so that its state runs on from chunk to chunk; starting it
    // afresh for each one would repeat the keystream.
    std::vector<char> chunk(kChunkSize);
    for (;;) {
        const qint64 got = source.read(chunk.data(), kChunkSize);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        auto* bytes = reinterpret_cast<std::uint8_t*>(chunk.data());
        // RC4 only XORs each byte with the keystream, so source and destination may be the same
        // buffer.
        arcfour_crypt(&rc4, std::size_t(got), bytes, bytes);
        // A partial write counts as a failure, since the missing bytes would shift everything
        // after them against the keystream.
        if (target.write(chunk.data(), got) != got)
            return false;
    }
}

}  // namespace

EncryptionHeaderSource& EncryptionHeaderSource::headless() {
    static SystemHeaderSource source;
    return source;
}

bool HasEncryptedFileMagic(QByteArrayView image) {
    // The size is tested first because first() must not ask for more bytes than the view holds.
    return image.size() >= kEncryptedFileMagicSize &&
           image.first(kEncryptedFileMagicSize)
                   .compare(QByteArrayView(kEncryptedFileMagic), Qt::CaseInsensitive) == 0;
}

bool FileHasEncryptedFileMagic(const QString& fileName) {
    // The user may pick any file: a FIFO must not hang the program.
    const platform::BoundedFileRead start =
        platform::readFileStart(fileName, kEncryptedFileMagicSize);
    return start.bytes && HasEncryptedFileMagic(*start.bytes);
}

int DecryptStream(QIODevice* source, QIODevice* target) {
    if (!source || !target)
        return kCryptMissingStream;
    std::array<char, kEncryptedFileDataOffset> start;
    const qint64 got = readFully(*source, start.data(), qint64(start.size()));
    if (got < 0)
        return kCryptDecryptFailed;
    // Nothing has been written to the target yet, so a refused source leaves it untouched. A
    // source of 165 bytes is refused here; one of 166 decrypts to no data.
    if (got < qint64(start.size()) || !HasEncryptedFileMagic(QByteArrayView(start.data(), got)))
        return kCryptBadMagic;
    arcfour_ctx rc4 = cipherFor(headerOf(start.data()));
    return pump(*source, *target, rc4) ? kCryptOk : kCryptDecryptFailed;
}

int EncryptStream(QIODevice* source, QIODevice* target) {
    if (!source || !target)
        return kCryptMissingStream;
    const EncryptionHeader header = platform::Seam<EncryptionHeaderSource>::get().next();
    // Magic and masks go out unencrypted, as decryption needs them to find the key; the keystream
    // starts with the first data byte.
    if (target->write(kEncryptedFileMagic, kEncryptedFileMagicSize) != kEncryptedFileMagicSize ||
        target->write(reinterpret_cast<const char*>(header.data()), qint64(header.size())) !=
            qint64(header.size()))
        return kCryptEncryptFailed;
    arcfour_ctx rc4 = cipherFor(header);
    return pump(*source, *target, rc4) ? kCryptOk : kCryptEncryptFailed;
}

bool DecryptBuffer(QByteArrayView image, DataBlock& block) {
    // Cleared first so that every early return leaves the null block. `image` must therefore not
    // view the bytes of `block` itself.
    block = DataBlock();
    // An image of exactly 166 bytes passes and gives a block of size 0, which is not the null
    // block. The second test keeps ofSize from throwing.
    if (image.size() < kEncryptedFileDataOffset ||
        image.size() - kEncryptedFileDataOffset > DataBlock::kMaxPlainSize)
        return false;
    arcfour_ctx rc4 = cipherFor(headerOf(image.data()));
    DataBlock plain = DataBlock::ofSize(image.size() - kEncryptedFileDataOffset);
    const std::span<char> out = plain.mutablePlain();
    arcfour_crypt(&rc4, out.size(), reinterpret_cast<std::uint8_t*>(out.data()),
                  reinterpret_cast<const std::uint8_t*>(image.data() + kEncryptedFileDataOffset));
    block = std::move(plain);
    return true;
}

bool DecryptFileToMemory(const QString& fileName, DataBlock& block, qint64 cap) {
    block = DataBlock();
    // A huge or endless file is refused before it fills the memory.
    const platform::BoundedFileRead image = platform::readBoundedFile(fileName, cap);
    if (!image.bytes)
        return false;
    return DecryptBuffer(*image.bytes, block);
}

int DecryptBoundedFile(const QString& fileName, qint64 cap, QIODevice* target) {
    const platform::BoundedFileRead image = platform::readBoundedFile(fileName, cap);
    if (!image.bytes)
        return kCryptMissingStream;
    // The buffer takes its data before it is opened, because QBuffer ignores setData while open.
    QBuffer source;
    source.setData(*image.bytes);
    source.open(QIODevice::ReadOnly);
    return DecryptStream(&source, target);
}

bool EncryptFileToFile(const QString& plainFile, const QString& targetFile) {
    QFile plain(plainFile);
    if (!plain.open(QIODevice::ReadOnly))
        return false;
    const platform::FileWriteResult written =
        platform::writeFileAtomically(targetFile, [&plain](QIODevice& target, QString&) {
            // False from here makes the atomic write fail. `plain` is captured by reference, so it
            // has to stay open until writeFileAtomically returns.
            return EncryptStream(&plain, &target) == kCryptOk;
        });
    return written.ok;
}
