/*
 * Checks the encrypted file format against a separate implementation and stored fixtures, then
 * checks how the routines treat streams and size limits. The reference path picks bytes from the
 * header by its masks, hashes them with MD5 into an RC4 key and encrypts the plain bytes with it.
 * FixedHeaderSource replaces the fresh header while it is in scope, which makes output comparable
 * byte for byte. The remaining tests pass files between the routines, compare their handling of
 * the magic and probe the largest size each reader accepts.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <array>
#include <numeric>
#include <utility>

#include "device/files/encrypted/EncryptedFile.h"
#include "tests/device/EncryptedStreams.h"
#include "tests/device/FixedHeaderSource.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TempDataFolder.h"

namespace {

using testing_support::bytesOf;
using testing_support::FixedHeaderSource;
using testing_support::headerOf;

// Textbook RC4, written apart from the cipher library so that the two check each other.
QByteArray rc4(QByteArrayView key, QByteArrayView data) {
    std::array<std::uint8_t, 256> s;
    std::iota(s.begin(), s.end(), 0);
    for (int i = 0, j = 0; i < 256; ++i) {
        // The key repeats when shorter than 256 bytes and must not be empty, since its size is the
        // divisor. The cast matters where char is signed: a byte above 127 would otherwise count
        // as negative and could push j below zero.
        j = (j + s[i] + std::uint8_t(key[i % key.size()])) % 256;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    // The state is stirred once per byte and the result XORed onto the data, so the same function
    // encrypts and decrypts.
    for (qsizetype n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        out[n] = char(std::uint8_t(data[n]) ^ s[(s[i] + s[j]) % 256]);
    }
    return out;
}

QByteArray md5(QByteArrayView bytes) {
    // An empty input still gives a 16-byte digest, so a header whose masks select nothing still
    // leads to a usable key.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// Key material at every position p whose mask bit p % 8 of M[p / 8] is set.
QByteArray selectedBytes(const EncryptionHeader& header) {
    QByteArray selected;
    // The first 16 header bytes are masks and the next 128 are key material. Position 127 is
    // governed by bit 7 of header[15] and takes header[143]; masks of 0x03 first and 0x80 last
    // therefore select positions 0, 1 and 127. The order of selection matters, as the bytes are
    // hashed in sequence.
    for (std::size_t p = 0; p < 128; ++p) {
        if (header[p / 8] & (1U << (p % 8)))
            selected.append(char(header[16 + p]));
    }
    return selected;
}

QByteArray referenceFile(const EncryptionHeader& header, QByteArrayView plain) {
    // The layout is magic, header, then cipher text of the same length as the plain text. The
    // header travels unencrypted because a reader needs it to derive the key.
    return QByteArray(kEncryptedFileMagic) + bytesOf(header) +
           rc4(md5(selectedBytes(header)), plain);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray encryptedByStream(QByteArrayView plain) {
    const testing_support::StreamRun run = testing_support::encryptInMemory(plain);
    EXPECT_EQ(run.result, kCryptOk);
    return run.output;
}

// Callers that expect a refusal pass its code and still receive whatever output was produced.
QByteArray decryptedByStream(QByteArrayView file, int expectedResult = kCryptOk) {
    const testing_support::StreamRun run = testing_support::decryptInMemory(file);
    EXPECT_EQ(run.result, expectedResult);
    return run.output;
}

// Repeatable when the generator is seeded with a constant, so a failing case can be run again with
// the same bytes.
QByteArray randomBytes(QRandomGenerator& random, qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// The bytes of a configuration, with characters that text-mode handling would spoil.
const QByteArray kPlainWithAllBytes = [] {
    QByteArray bytes("[S]\r\nA=1\r\n");
    // The counter is an int because a byte-sized one would wrap at 255 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}();

const QByteArray kKnownAnswerPlain = QByteArray::fromHex("5b535d0d0a413d310d0a");  // [S] A=1

// Holds the intermediate stages next to the final cipher text, so a mismatch shows whether
// selection, hashing or encryption went wrong.
struct KnownAnswer {
    const char* fixture;
    std::array<std::uint8_t, 16> masks;
    const char* selectedHex;
    const char* keyHex;
    const char* cipherHex;
};

// Computed with Python's hashlib and a textbook RC4, key material K[i] = i.
const KnownAnswer kKnownAnswers[] = {
    {"KnownAnswerNoMasks.bin", {}, "", "d41d8cd98f00b204e9800998ecf8427e", "3e3f8e76bed83c150095"},
    {"KnownAnswerThreeBytes.bin",
     {0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80},
     "00017f",
     "d83b383d9c67a14480a8bd91170c3f16",
     "442714574b982c63f840"},
};

QString fixturePath(const char* name) {
    return QStringLiteral(VELMOR_DEVICE_FIXTURES "/") + QLatin1String(name);
}

EncryptionHeader knownAnswerHeader(const KnownAnswer& vector) {
    EncryptionHeader header;
    std::copy(vector.masks.begin(), vector.masks.end(), header.begin());
    // Fills the key material with 0 to 127, so a selected byte's value is its own position: the
    // second vector's "00017f" reads as positions 0, 1 and 127.
    std::iota(header.begin() + 16, header.end(), 0);
    return header;
}

TEST(EncryptedFileReference, TheTestsOwnCiphersMatchPublishedVectors) {
    // Encrypting zero bytes exposes the bare key stream, since XOR with zero changes nothing.
    EXPECT_EQ(rc4(QByteArray::fromHex("0102030405"), QByteArray(16, '\0')).toHex(),
              QByteArray("b2396305f03dc027ccc3524a0a1118a8"));                      // RFC 6229
    EXPECT_EQ(md5("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));  // RFC 1321
}

TEST(EncryptedFileKnownAnswer, FixturesHoldTheVectors) {
    for (const KnownAnswer& vector : kKnownAnswers) {
        SCOPED_TRACE(vector.fixture);
        const EncryptionHeader header = knownAnswerHeader(vector);
        EXPECT_EQ(selectedBytes(header).toHex(), QByteArray(vector.selectedHex));
        EXPECT_EQ(md5(selectedBytes(header)).toHex(), QByteArray(vector.keyHex));
        const QByteArray cipher = QByteArray::fromHex(vector.cipherHex);
        EXPECT_EQ(rc4(md5(selectedBytes(header)), kKnownAnswerPlain), cipher);

        const QByteArray fixture = readFile(fixturePath(vector.fixture));
        // 22 bytes of magic, 144 of header and 10 of data.
        EXPECT_EQ(fixture.size(), 176);
        EXPECT_EQ(fixture, QByteArray(kEncryptedFileMagic) + bytesOf(header) + cipher);
    }
}

TEST(EncryptedFileKnownAnswer, EachFixtureDecryptsThroughAllThreeReaders) {
    for (const KnownAnswer& vector : kKnownAnswers) {
        SCOPED_TRACE(vector.fixture);
        const QString path = fixturePath(vector.fixture);

        DataBlock fromFile;
        ASSERT_TRUE(DecryptFileToMemory(path, fromFile));
        EXPECT_EQ(fromFile.plain().toByteArray(), kKnownAnswerPlain);

        DataBlock fromBuffer;
        ASSERT_TRUE(DecryptBuffer(readFile(path), fromBuffer));
        EXPECT_EQ(fromBuffer.plain().toByteArray(), kKnownAnswerPlain);
        // The prefix counts the 10 plain bytes, least significant byte first.
        EXPECT_EQ(fromBuffer.whole().first(4), QByteArray::fromHex("0a000000"));

        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        EXPECT_EQ(DecryptStream(&source, &target), kCryptOk);
        EXPECT_EQ(target.data(), kKnownAnswerPlain);
    }
}

TEST(EncryptedFileKnownAnswer, EncryptingWithTheFixturesHeaderReproducesIt) {
    testing_support::TempDataFolder data;
    data.writeFile(QStringLiteral("plain.ini"), kKnownAnswerPlain);
    for (const KnownAnswer& vector : kKnownAnswers) {
        SCOPED_TRACE(vector.fixture);
        const QByteArray fixture = readFile(fixturePath(vector.fixture));
        // Takes effect by being in scope and covers both the stream and the file encryption below;
        // each fixture gets its own in the next pass.
        FixedHeaderSource header(headerOf(fixture));

        EXPECT_EQ(encryptedByStream(kKnownAnswerPlain), fixture);
        const QString target = data.filePath(QStringLiteral("target.tap"));
        ASSERT_TRUE(EncryptFileToFile(data.filePath(QStringLiteral("plain.ini")), target));
        EXPECT_EQ(readFile(target), fixture);
    }
}

TEST(EncryptedFileFormat, EncryptionEqualsTheReferenceForEverySizeAndHeaderKind) {
    // The constant seed gives the same headers and data on each run.
    QRandomGenerator random(1703);
    // Masks of 0x00 select no key material and 0xFF select all 128 bytes, the two extremes of what
    // is hashed into the key.
    const auto filled = [&](std::uint8_t masks) {
        EncryptionHeader header;
        std::fill_n(header.begin(), 16, masks);
        for (std::size_t i = 16; i < header.size(); ++i)
            header[i] = std::uint8_t(random.bounded(256));
        return header;
    };
    const std::pair<const char*, EncryptionHeader> headers[] = {
        {"all masks 0", filled(0x00)},
        {"all masks 0xFF", filled(0xFF)},
        {"random", headerOf(QByteArray(22, 'x') + randomBytes(random, 144))},
    };
    // Covers no data, a single byte, both sides of the point where RC4's index wraps at 256, and
    // one byte more than 64 KiB.
    for (const qsizetype size : {0, 1, 255, 256, 65537}) {
        const QByteArray plain = randomBytes(random, size);
        for (const auto& [kind, header] : headers) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", " << kind);
            FixedHeaderSource fixed(header);
            const QByteArray file = encryptedByStream(plain);
            EXPECT_EQ(file.size(), kEncryptedFileDataOffset + size);
            EXPECT_EQ(file, referenceFile(header, plain));
            DataBlock block;
            ASSERT_TRUE(DecryptBuffer(file, block));
            EXPECT_EQ(block.plain().toByteArray(), plain);
        }
    }
}

TEST(EncryptedFileFormat, FilesCrossBetweenTheRoutines) {
    testing_support::TempDataFolder data;
    // The plain bytes include every byte value, so newline translation or a stop at a zero byte in
    // any of the routines would show.
    const QByteArray streamed = encryptedByStream(kPlainWithAllBytes);
    data.writeFile(QStringLiteral("streamed.tap"), streamed);

    DataBlock fromFile;
    ASSERT_TRUE(DecryptFileToMemory(data.filePath(QStringLiteral("streamed.tap")), fromFile));
    EXPECT_EQ(fromFile.plain().toByteArray(), kPlainWithAllBytes);
    DataBlock fromBuffer;
    ASSERT_TRUE(DecryptBuffer(streamed, fromBuffer));
    EXPECT_EQ(fromBuffer.plain().toByteArray(), kPlainWithAllBytes);

    data.writeFile(QStringLiteral("plain.ini"), kPlainWithAllBytes);
    const QString target = data.filePath(QStringLiteral("filed.tap"));
    ASSERT_TRUE(EncryptFileToFile(data.filePath(QStringLiteral("plain.ini")), target));
    EXPECT_EQ(decryptedByStream(readFile(target)), kPlainWithAllBytes);
}

TEST(EncryptedFileFormat, EveryEncryptionHasAFreshHeader) {
    // No FixedHeaderSource is in scope here, so both headers come from the normal source.
    const QByteArray first = encryptedByStream(kKnownAnswerPlain);
    const QByteArray second = encryptedByStream(kKnownAnswerPlain);
    EXPECT_NE(first.sliced(kEncryptedFileMagicSize, kEncryptedFileHeaderSize),
              second.sliced(kEncryptedFileMagicSize, kEncryptedFileHeaderSize));
    // The plain text is identical, so differing data means that the key changed along with the
    // header.
    EXPECT_NE(first.sliced(kEncryptedFileDataOffset), second.sliced(kEncryptedFileDataOffset));
}

TEST(EncryptedFileFormat, StreamsAreReadFromTheirPositionAndAppendedAtTheTargets) {
    QByteArray plain = "skipped" + kKnownAnswerPlain;
    QBuffer plainSource(&plain);
    plainSource.open(QIODevice::ReadOnly);
    // Skips the 7 bytes of "skipped"; encryption must start at the current position and not at the
    // beginning.
    plainSource.seek(7);
    QBuffer encrypted;
    encrypted.open(QIODevice::ReadWrite);
    encrypted.write("earlier");
    ASSERT_EQ(EncryptStream(&plainSource, &encrypted), kCryptOk);
    EXPECT_TRUE(encrypted.data().startsWith("earlier" + QByteArray(kEncryptedFileMagic)));

    // Returns to just after "earlier", also 7 bytes long, where the encrypted file begins.
    encrypted.seek(7);
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    target.write("kept|");
    ASSERT_EQ(DecryptStream(&encrypted, &target), kCryptOk);
    EXPECT_EQ(target.data(), "kept|" + kKnownAnswerPlain);
    EXPECT_EQ(target.pos(), target.size());
}

TEST(EncryptedFileFormat, OnlyTheStreamReaderChecksTheMagicAndIgnoresItsCase) {
    const QByteArray file = encryptedByStream(kKnownAnswerPlain);
    const QByteArray lowerCase =
        QByteArray(kEncryptedFileMagic).toLower() + file.sliced(kEncryptedFileMagicSize);
    EXPECT_EQ(decryptedByStream(lowerCase), kKnownAnswerPlain);

    const QByteArray wrongMagic = QByteArray(22, 'X') + file.sliced(kEncryptedFileMagicSize);
    EXPECT_EQ(decryptedByStream(wrongMagic, kCryptBadMagic), QByteArray());
    // The other readers leave judging the plain bytes to their callers.
    DataBlock block;
    // The buffer reader steps over the 22 magic bytes without looking at them, so the header and
    // data behind them still decrypt.
    ASSERT_TRUE(DecryptBuffer(wrongMagic, block));
    EXPECT_EQ(block.plain().toByteArray(), kKnownAnswerPlain);
}

TEST(DecryptFileToMemory, SpecialAndOversizedFilesAreRefusedBeforeTheyAreRead) {
    QTemporaryDir folder;
    // The cap is handed over so that the oversized file can be made to exceed this particular
    // limit.
    for (const auto& file : testing_support::makeHostileFiles(
             folder.path(), QStringLiteral("Standard.tap"), kMaxConfigurationFileSize)) {
        DataBlock block;
        EXPECT_FALSE(DecryptFileToMemory(file.path, block)) << file.kind;
        EXPECT_TRUE(block.isNull()) << file.kind;
    }
}

TEST(DecryptBoundedFile, ReadsUpToTheCapChecksTheMagicAndRefusesSpecialFiles) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("traces"));
    const qint64 cap = 4096;
    struct Row {
        const char* what;
        QByteArray file;
        int result;
    };
    // Builds a valid file of exactly cap bytes and reads it back, so the rows below can vary it by
    // a single byte or by its magic alone.
    const QByteArray atCap = [&] {
        EXPECT_TRUE(testing_support::writeEncryptedFile(path, "[A]\r\nB=1\r\n", cap));
        QFile written(path);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        return written.readAll();
    }();
    const Row rows[] = {
        {"a file at the cap", atCap, kCryptOk},
        {"one byte past the cap", atCap + 'x', kCryptMissingStream},
        {"a wrong magic", QByteArray(22, 'X') + atCap.sliced(kEncryptedFileMagicSize),
         kCryptBadMagic},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.file);
        // Closing flushes the buffered bytes, so the reader finds the complete file on disk.
        file.close();
        QByteArray plain;
        QBuffer target(&plain);
        target.open(QIODevice::WriteOnly);
        EXPECT_EQ(DecryptBoundedFile(path, cap, &target), row.result);
        if (row.result == kCryptOk)
            EXPECT_TRUE(plain.startsWith("[A]\r\nB=1\r\n"));
        else
            EXPECT_TRUE(plain.isEmpty());
    }
    for (const auto& file :
         testing_support::makeHostileFiles(folder.path(), QStringLiteral("traces.ini"), cap)) {
        QByteArray plain;
        QBuffer target(&plain);
        target.open(QIODevice::WriteOnly);
        EXPECT_EQ(DecryptBoundedFile(file.path, cap, &target), kCryptMissingStream) << file.kind;
        EXPECT_TRUE(plain.isEmpty()) << file.kind;
    }
}

struct CappedKind {
    const char* name;
    qint64 cap;
    // A plain function pointer, which lambdas without captures convert to; it hides that one kind
    // relies on the default cap and the other passes its own.
    bool (*read)(const QString& path, DataBlock& block);
};

TEST(DecryptFileToMemory, EachKindIsReadUpToItsCapAndRefusedOneBytePastIt) {
    const CappedKind kinds[] = {
        {"configuration, the default", kMaxConfigurationFileSize,
         [](const QString& path, DataBlock& block) { return DecryptFileToMemory(path, block); }},
        {"firmware", kMaxFirmwareFileSize,
         [](const QString& path, DataBlock& block) {
             return DecryptFileToMemory(path, block, kMaxFirmwareFileSize);
         }},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("image"));
    for (const CappedKind& kind : kinds) {
        // The cap itself is still accepted and the next byte is not, so an off-by-one in the size
        // check would fail one of the two passes.
        for (const qint64 size : {kind.cap, kind.cap + 1}) {
            SCOPED_TRACE(testing::Message() << kind.name << ", " << size << " bytes");
            ASSERT_TRUE(testing_support::writeEncryptedFile(path, "[A]\r\nB=1\r\n", size));
            DataBlock block;
            EXPECT_EQ(kind.read(path, block), size == kind.cap);
            EXPECT_EQ(block.isNull(), size != kind.cap);
        }
    }
}

}  // namespace
