/*
 * Exercises the failure paths of the encryption and decryption routines for streams, buffers and
 * files. Truncated images, absent streams, devices that break partway and files without permission
 * are fed in, and the tests check both the reported result and what is left behind. A failed
 * decryption into memory must leave a null block, and a failed file encryption must leave the old
 * target as it was. Stream routines differ: what they wrote before a failure part of the way
 * through the data stays in the target.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QBuffer>
#include <QDir>
#include <QFile>

#include "device/files/encrypted/EncryptedFile.h"
#include "tests/device/EncryptedStreams.h"
#include "tests/device/FixedHeaderSource.h"
#include "tests/support/TempDataFolder.h"

namespace {

// A device that serves `readable` bytes and then fails, and accepts `writable` bytes and then
// refuses, like a file on a failing disk.
class BrokenDevice final : public QIODevice {
public:
    BrokenDevice(QByteArray readable, qint64 writable)
        : readable_(std::move(readable)), writable_(writable) {
        // Opens itself in both directions, so one class can act as a failing source or a failing
        // target without setup by the caller.
        open(QIODevice::ReadWrite);
    }

    // Collects the accepted bytes; its size is also what counts against the write limit.
    QByteArray written;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Returning -1 reports an error, whereas a QBuffer that runs out merely reaches its end.
        // The routines answer the two differently: kCryptDecryptFailed here, kCryptBadMagic for a
        // truncated buffer.
        if (readable_.isEmpty())
            return -1;
        const qint64 n = std::min<qint64>(maxSize, readable_.size());
        std::copy_n(readable_.constData(), n, data);
        readable_.remove(0, n);
        return n;
    }
    qint64 writeData(const char* data, qint64 size) override {
        // A write that would cross the limit is refused whole, so no part of it lands in written.
        // With a limit of 3, a single write of 10 bytes stores nothing.
        if (written.size() + size > writable_)
            return -1;
        written.append(data, size);
        return size;
    }

private:
    // Shrinks from the front as bytes are served; once it is empty, reads fail.
    QByteArray readable_;
    qint64 writable_;
};

// A file that cannot be opened gives the same empty result as an empty file, so tests that care
// whether a file exists ask QFile::exists.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray encrypted(const QByteArray& plain) {
    const testing_support::StreamRun run = testing_support::encryptInMemory(plain);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(run.result, kCryptOk);
    return run.output;
}

bool runningAsRoot() {
    // The effective user decides file access, and root passes over the permission bits that two of
    // the tests rely on.
    return geteuid() == 0;
}

TEST(EncryptedFileErrors, AnImageShorterThanMagicAndHeaderGivesANullBlock) {
    const QByteArray empty = encrypted(QByteArray());
    // 22 bytes of magic plus 144 bytes of header: the smallest complete file, holding no data.
    ASSERT_EQ(empty.size(), 166);
    // 21 ends one byte before the magic is complete, and 165 one byte before the header is.
    for (const qsizetype length : {0, 21, 165}) {
        SCOPED_TRACE(length);
        // Starts out filled so that the test shows the failure clearing the block, not just
        // leaving it alone.
        DataBlock block = DataBlock::fromPlain("from an earlier call");
        EXPECT_FALSE(DecryptBuffer(QByteArrayView(empty).first(length), block));
        EXPECT_TRUE(block.isNull());
    }
    // At exactly 166 bytes the image is valid: the block is empty but not null, with a prefix
    // counting zero.
    DataBlock block;
    ASSERT_TRUE(DecryptBuffer(empty, block));
    EXPECT_FALSE(block.isNull());
    EXPECT_EQ(block.plainSize(), 0);
    EXPECT_EQ(block.whole(), QByteArray(4, '\0'));
}

TEST(EncryptedFileErrors, AStreamEndingInsideTheHeaderIsRefusedAndTheTargetKept) {
    const QByteArray file = encrypted("[S]\r\nA=1\r\n");
    // 10 ends inside the magic, 122 inside the header and 165 one byte short of its end. The last
    // two carry an intact magic and are still answered with kCryptBadMagic.
    for (const qsizetype length : {0, 10, 22 + 100, 165}) {
        SCOPED_TRACE(length);
        QByteArray truncated = file.first(length);
        QBuffer source(&truncated);
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        target.write("earlier content");
        EXPECT_EQ(DecryptStream(&source, &target), kCryptBadMagic);
        EXPECT_EQ(target.data(), QByteArray("earlier content"));
        // 15 is the length of "earlier content", so the refusal neither wrote to the target nor
        // moved its position.
        EXPECT_EQ(target.pos(), 15);
    }
}

TEST(EncryptedFileErrors, MissingStreamsAreReported) {
    // One buffer serves as the present side in all four calls; its size of 0 at the end shows that
    // no routine wrote to it before noticing the absent stream.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_EQ(DecryptStream(nullptr, &buffer), kCryptMissingStream);
    EXPECT_EQ(DecryptStream(&buffer, nullptr), kCryptMissingStream);
    EXPECT_EQ(EncryptStream(nullptr, &buffer), kCryptMissingStream);
    EXPECT_EQ(EncryptStream(&buffer, nullptr), kCryptMissingStream);
    EXPECT_EQ(buffer.size(), 0);
}

// Each runs one stream routine with a broken device on one side and a sound buffer on the other.
int decryptFrom(const QByteArray& readable) {
    // The write limit is 0 because this device is only read from.
    BrokenDevice source(readable, 0);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    return DecryptStream(&source, &target);
}

// The file is taken by value because QBuffer needs a modifiable byte array to work on.
int decryptInto(qint64 writable, QByteArray file) {
    QBuffer source(&file);
    source.open(QIODevice::ReadOnly);
    BrokenDevice target({}, writable);
    return DecryptStream(&source, &target);
}

int encryptFrom(const QByteArray& readable) {
    BrokenDevice source(readable, 0);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    return EncryptStream(&source, &target);
}

int encryptInto(qint64 writable) {
    // A local, modifiable copy, as QBuffer takes a pointer to a non-const array.
    QByteArray plain = "[S]\r\nA=1\r\n";
    QBuffer source(&plain);
    source.open(QIODevice::ReadOnly);
    BrokenDevice target({}, writable);
    return EncryptStream(&source, &target);
}

TEST(EncryptedFileErrors, SourcesThatFailAndTargetsThatRefuseAreReported) {
    const QByteArray file = encrypted("[S]\r\nA=1\r\n");
    // 30 bytes reach 8 bytes into the header, and 170 reach 4 bytes past the 166 where the data
    // starts.
    EXPECT_EQ(decryptFrom(file.first(30)), kCryptDecryptFailed) << "fails in the header";
    EXPECT_EQ(decryptFrom(file.first(170)), kCryptDecryptFailed) << "fails in the data";
    // The target takes 3 bytes, fewer than the 10 the plain text has.
    EXPECT_EQ(decryptInto(3, file), kCryptDecryptFailed);
    EXPECT_EQ(encryptFrom("[S]"), kCryptEncryptFailed);
    // A limit of 100 is below the 166 bytes of magic and header, while 170 admits those but not
    // the 10 data bytes after them.
    EXPECT_EQ(encryptInto(100), kCryptEncryptFailed) << "refuses the header";
    EXPECT_EQ(encryptInto(170), kCryptEncryptFailed) << "refuses the data";
}

TEST(EncryptedFileErrors, WhatAStreamRoutineWroteBeforeAFailureStaysInTheTarget) {
    // Stays in scope for the whole test so that both encryptions use the same header; with fresh
    // headers the partial output could not be compared with the complete file.
    const testing_support::FixedHeaderSource fixed(EncryptionHeader{});
    const QByteArray plain = "[S]\r\nA=1\r\n";
    const QByteArray file = encrypted(plain);

    BrokenDevice fileFailingInTheData(file.first(kEncryptedFileDataOffset + 4), 0);
    QBuffer decrypted;
    decrypted.open(QIODevice::WriteOnly);
    decrypted.write("earlier|");
    EXPECT_EQ(DecryptStream(&fileFailingInTheData, &decrypted), kCryptDecryptFailed);
    // The four data bytes served before the error are decrypted and kept behind the earlier
    // content, giving "earlier|[S]\r".
    EXPECT_EQ(decrypted.data(), "earlier|" + plain.first(4));

    BrokenDevice plainFailingAfterThreeBytes(plain.first(3), 0);
    QBuffer encryptedPart;
    encryptedPart.open(QIODevice::WriteOnly);
    EXPECT_EQ(EncryptStream(&plainFailingAfterThreeBytes, &encryptedPart), kCryptEncryptFailed);
    // Comparing with a cut of the full file works because a stream cipher turns each byte into one
    // byte without regard to later ones: three plain bytes give 166 + 3 = 169 bytes of output.
    EXPECT_EQ(encryptedPart.data(), file.first(kEncryptedFileDataOffset + 3));
}

TEST(EncryptedFileErrors, UnreadableFilesGiveFalseAndANullBlock) {
    testing_support::TempDataFolder data;
    data.writeFile(QStringLiteral("short.tap"), encrypted(QByteArray()).first(100));
    // Writing a file inside it makes "folder" a directory, which serves as the third unreadable
    // path below.
    data.writeFile(QStringLiteral("folder/inside"), "x");
    const QString cases[] = {
        data.filePath(QStringLiteral("short.tap")),
        data.filePath(QStringLiteral("missing.tap")),
        data.filePath(QStringLiteral("folder")),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        DataBlock block = DataBlock::fromPlain("from an earlier call");
        EXPECT_FALSE(DecryptFileToMemory(path, block));
        EXPECT_TRUE(block.isNull());
    }
}

TEST(EncryptedFileErrors, AFileWithoutReadPermissionGivesFalse) {
    if (runningAsRoot())
        GTEST_SKIP() << "root reads any file";
    testing_support::TempDataFolder data;
    const QString path = data.filePath(QStringLiteral("locked.tap"));
    data.writeFile(QStringLiteral("locked.tap"), encrypted("[S]\r\nA=1\r\n"));
    // Leaves the owner write permission only, so opening the file for reading fails.
    QFile::setPermissions(path, QFile::WriteOwner);
    DataBlock block;
    EXPECT_FALSE(DecryptFileToMemory(path, block));
    EXPECT_TRUE(block.isNull());
}

TEST(EncryptedFileErrors, ATargetInAMissingFolderIsNotCreated) {
    testing_support::TempDataFolder data;
    data.writeFile(QStringLiteral("plain.ini"), "[S]\r\nA=1\r\n");
    const QString target = data.filePath(QStringLiteral("no/such/folder/target.tap"));
    EXPECT_FALSE(EncryptFileToFile(data.filePath(QStringLiteral("plain.ini")), target));
    EXPECT_FALSE(QFile::exists(target));
    // Here the target folder exists and the source does not; the failure must not leave an empty
    // target behind.
    EXPECT_FALSE(EncryptFileToFile(data.filePath(QStringLiteral("missing.ini")),
                                   data.filePath(QStringLiteral("target.tap"))));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("target.tap"))));
}

TEST(EncryptedFileErrors, ATargetInAReadOnlyFolderKeepsItsOldContent) {
    if (runningAsRoot())
        GTEST_SKIP() << "root writes into read-only folders";
    testing_support::TempDataFolder data;
    data.writeFile(QStringLiteral("plain.ini"), "[S]\r\nA=1\r\n");
    data.writeFile(QStringLiteral("locked/target.tap"), "the user's previous file");
    const QString folder = data.filePath(QStringLiteral("locked"));
    // The folder loses its write permission, not the file in it, so no entry can be created,
    // renamed or removed there.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const bool result = EncryptFileToFile(data.filePath(QStringLiteral("plain.ini")),
                                          folder + QStringLiteral("/target.tap"));
    // Write permission is restored before the checks, as nothing inside the folder could be
    // deleted without it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result);
    EXPECT_EQ(readFile(folder + QStringLiteral("/target.tap")),
              QByteArray("the user's previous file"));
}

TEST(EncryptedFileErrors, APlainFileThatFailsWhileReadKeepsTheOldTarget) {
    // The process's own memory file opens for anyone but fails to read at address 0.
    const QString failing = QStringLiteral("/proc/self/mem");
    if (!QFile::exists(failing))
        GTEST_SKIP() << "no memory file to fail on";
    testing_support::TempDataFolder data;
    data.writeFile(QStringLiteral("target.tap"), "the user's previous file");
    const QString target = data.filePath(QStringLiteral("target.tap"));
    EXPECT_FALSE(EncryptFileToFile(failing, target));
    EXPECT_EQ(readFile(target), QByteArray("the user's previous file"));
    // Besides the unchanged content, the folder must list no second file, such as a partly written
    // one.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{QStringLiteral("target.tap")});
}

}  // namespace
