/*
 * Checks how the end of an archive is located, judged and written. Small byte builders produce end
 * records, with or without a Zip64 record and locator, and the read test writes each variant to a
 * file and compares CheckEOC's result and the fields it fills. Negative results are refusals,
 * while positive ones describe an archive that can still be used. The write tests send chosen
 * values through WriteEOC and read them back with a second object. The last ones cover comments
 * that are refused and writes that come up short.
 */
#include "zip/archive/EndOfCentral.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/zip/ZipBytes.h"
#include "tests/zip/core/CoreFixture.h"

namespace {

using namespace zip;
using namespace testing_support::zipbytes;
using testing_support::CoreOwner;
using testing_support::FaultInjectingFileSystem;
using testing_support::ScriptedOperation;

// The defaults form an acceptable record, so a row that names one field tests that field alone. A
// `recordSize` of 44 counts the bytes after the size field: the whole record has 56, of which
// signature and size take 12.
struct Zip64Tail {
    quint64 totalEntries = 70000;
    quint64 directorySize = 0;
    quint64 directoryOffset = 0;
    quint32 versionNeeded = 45;
    quint64 recordSize = 44;
    quint32 recordPart = 0;
    quint32 parts = 1;
};

// A Zip64 end record, its locator and an end record whose counts hold the escape; the locator
// places the record after `before` bytes.
QByteArray zip64Tail(qint64 before, const Zip64Tail& t) {
    // The record has 56 bytes and the locator 20, so the end record starts 76 bytes after the
    // Zip64 record and the whole tail has 98. `totalEntries` fills both counts.
    const QByteArray record = le32(0x06064B50) + le64(t.recordSize) + le16(45) +
                              le16(t.versionNeeded) + le32(0) + le32(0) + le64(t.totalEntries) +
                              le64(t.totalEntries) + le64(t.directorySize) +
                              le64(t.directoryOffset);
    const QByteArray locator =
        le32(0x07064B50) + le32(t.recordPart) + le64(static_cast<quint64>(before)) + le32(t.parts);
    EndFields end;
    // All bits set in a field sends the reader to the Zip64 record for the real value.
    end.entries = 0xFFFF;
    end.directorySize = 0xFFFFFFFF;
    end.directoryOffset = 0xFFFFFFFF;
    return record + locator + endRecord(end);
}

QByteArray withAnnouncedComment(QByteArray record, quint32 length) {
    // The comment length stands at byte 20 of the end record, so `record` must begin with that
    // record. The bytes that follow are not changed, which lets a length disagree with them.
    return record.replace(20, 2, le16(length));
}

// The members after `result` are compared when the result is not negative, so refused rows leave
// them out.
struct ReadRow {
    const char* name;
    QByteArray file;
    bool quick;
    int result;
    qint64 eocOffset = 0;
    QByteArray comment = {};
    qint64 fileSize = 0;
    int totalEntries = 0;
    qint64 centralOffset = 0;
    qint64 prefixSize = 0;
    bool zip64 = false;
    int parts = 1;
};

// 20 bytes that look like a Zip64 locator (part 2 of 3, its record at `recordAt`) ending the
// directory of `archive`, and an end record whose count of entries here holds the escape.
QByteArray withLocatorLookalike(const QByteArray& archive, quint64 recordAt) {
    // Assumes an archive without comment, whose end record is its last 22 bytes. For the single
    // entry archive that is 113 - 22 = 91.
    const qint64 directoryEnd = archive.size() - 22;
    const QByteArray lookalike = le32(0x07064B50) + le32(2) + le64(recordAt) + le32(3);
    EndFields end;
    // The directory is said to include the lookalike: 91 - 40 + 20 = 71 bytes from offset 40,
    // where the one local entry ends.
    end.directorySize = static_cast<quint32>(directoryEnd - 40 + lookalike.size());
    end.directoryOffset = 40;
    // Bytes 8 and 9 hold the count of this part. The total at byte 10 remains 1, which is the
    // count the rows expect.
    return archive.left(directoryEnd) + lookalike + endRecord(end).replace(8, 2, le16(0xFFFF));
}

class EndOfCentral : public ::testing::Test {
protected:
    // Each call replaces the same file, so what a row needs must be read before the next write.
    QString write(const QByteArray& bytes) {
        const QString name = folder.filePath(QStringLiteral("archive.zip"));
        EXPECT_TRUE(writeFile(name, bytes));
        return name;
    }

    QTemporaryDir folder;
    CoreOwner owner;
    ScriptedOperation core{owner};
    TZAEOC eoc{core};
};

TEST_F(EndOfCentral, ReadsTheEndOfSinglePartArchives) {
    const QByteArray archive = singleEntryArchive();
    const QByteArray withComment = singleEntryArchive({}, "hello");
    // A count of 7 tells this record from the archive's own, which counts 1.
    EndFields seven;
    seven.entries = 7;
    EndFields lastPart;
    lastPart.thisPart = 0xFFFF;
    const QByteArray empty = endRecord({0, 0, 0, 0, 0, {}});
    const QByteArray prefix(100, 'p');
    // Here the directory ends and a Zip64 record can start, at byte 91 of the archive.
    const qint64 z64 = archive.size() - 22;
    // Found where the locator places it or directly before the locator, the Zip64 end record
    // shows the 100 bytes in front.
    const auto afterPrefix = [&](const char* name, qint64 locatorPlaces) {
        // The record lies at 191, and the locator names either 191 or 91. Both rows must find the
        // end record at 100 + 91 + 76 = 267 and a prefix of 100, with the directory offset left at
        // 40 as written.
        return ReadRow{name,
                       prefix + archive.left(z64) + zip64Tail(locatorPlaces, {2, 51, 40}),
                       false,
                       eocPrefixed,
                       100 + z64 + 76,
                       {},
                       100 + z64 + 98,
                       2,
                       40,
                       100,
                       true};
    };
    // With ten bytes after a five-byte comment the result is 1, and the file size stops at the end
    // of the comment, 118 instead of 128. When a comment itself holds an end record, the later one
    // at 113 is taken. Version 45 is accepted and 46 refused. The last rows use values that would
    // turn negative or overflow in signed arithmetic: a directory size and offset of 2^63 - 1 each
    // fit alone, but their sum does not.
    const ReadRow rows[] = {
        {"3 bytes", "PK\x05", false, -11036},
        {"21 bytes", QByteArray(21, 'x'), false, -11036},
        {"empty archive", empty, false, 0, 0, {}, 22, 0},
        {"comment announced in the last 22 bytes",
         withAnnouncedComment(empty, 5),
         false,
         1,
         0,
         {},
         22,
         0},
        {"ten bytes after the comment", withComment + QByteArray(10, 't'), false, 1,
         withComment.size() - 27, "hello", withComment.size(), 1, 40},
        {"comment cut short", withAnnouncedComment(endRecord({}), 20) + "short", false, 0, 0,
         "short", 27, 1},
        {"the signature nearer the end wins",
         singleEntryArchive({}, endRecord(seven) + "abc"),
         false,
         1,
         archive.size(),
         {},
         archive.size() + 22,
         7},
        {"comment byte 0xE9", singleEntryArchive({}, "\xE9"), false, 0, archive.size() - 22, "\xE9",
         archive.size() + 1, 1, 40},
        {"last part 0xFFFF, quick",
         endRecord(lastPart),
         true,
         0,
         0,
         {},
         22,
         1,
         0,
         0,
         false,
         0x10000},
        {"zip64, 70000 entries",
         archive.left(z64) + zip64Tail(z64, {70000, 51, 40}),
         false,
         0,
         z64 + 76,
         {},
         z64 + 98,
         70000,
         40,
         0,
         true},
        afterPrefix("zip64 after a prefix", 100 + z64),
        afterPrefix("zip64 after a prefix, the locator's offset as written", z64),
        {"a locator lookalike naming a local header",
         withLocatorLookalike(archive, 0),
         false,
         0,
         z64 + 20,
         {},
         z64 + 42,
         1,
         40},
        {"a locator lookalike naming a place past the end",
         withLocatorLookalike(archive, 1ull << 40),
         false,
         0,
         z64 + 20,
         {},
         z64 + 42,
         1,
         40},
        {"zip64 needs 4.6", archive.left(z64) + zip64Tail(z64, {.versionNeeded = 46}), false,
         -11053},
        {"zip64 record of 43 bytes", archive.left(z64) + zip64Tail(z64, {.recordSize = 43}), false,
         -11053},
        {"zip64 record on another part", archive.left(z64) + zip64Tail(z64, {.parts = 2}), false,
         -11011},
        {"zip64 count past 31 bits",
         archive.left(z64) + zip64Tail(z64, {.totalEntries = 0xFFFFFFFF80000000ull}), false,
         -11036},
        {"zip64 offset 2^63",
         archive.left(z64) + zip64Tail(z64, {.directoryOffset = 0x8000000000000000ull}), false,
         -11036},
        {"zip64 offsets that overflow the prefix",
         archive.left(z64) + zip64Tail(z64, {.directorySize = 0x7FFFFFFFFFFFFFFFull,
                                             .directoryOffset = 0x7FFFFFFFFFFFFFFFull}),
         false, -11036},
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new object for each row, so that no field keeps a value from the row before.
        TZAEOC end(core);
        end.SetFileName(write(row.file));
        ASSERT_EQ(end.CheckEOC(row.quick), row.result);
        // A refused archive promises nothing about its fields.
        if (row.result < 0)
            continue;
        EXPECT_EQ(end.EOCOffset, row.eocOffset);
        EXPECT_EQ(end.ZipComment(), row.comment);
        EXPECT_EQ(end.FileSize(), row.fileSize);
        EXPECT_EQ(end.TotalEntries, row.totalEntries);
        EXPECT_EQ(end.CentralOffset, row.centralOffset);
        EXPECT_EQ(end.PrefixSize, row.prefixSize);
        EXPECT_EQ(end.Zip64, row.zip64);
        EXPECT_EQ(end.NumberOfParts(), row.parts);
        EXPECT_FALSE(end.Spanned);
    }
}

TEST_F(EndOfCentral, ReadEocKeepsTheZip64BitAndMissingFilesAreTold) {
    EndFields lastPart;
    // 0xFFFF is both the highest part number and the mark for a Zip64 value. ReadEOC reports that
    // mark, while the quick CheckEOC above takes the same record as part 65535 of 65536.
    lastPart.thisPart = 0xFFFF;
    eoc.SetFileName(write(endRecord(lastPart)));
    EXPECT_EQ(eoc.ReadEOC(), eocZip64);
    EXPECT_EQ(eoc.DiskNumber(), 0xFFFF);
    // The same object is used again, so its file is closed before it gets another name.
    eoc.Close();
    eoc.SetFileName(folder.filePath(QStringLiteral("missing.zip")));
    EXPECT_EQ(eoc.CheckEOC(false), -11001);
}

// `status` is the result of CheckEOC on the written file, and `zip64` whether a Zip64 record is
// expected in it.
struct WriteRow {
    const char* name;
    int entries;
    qint64 size;
    qint64 offset;
    QByteArray comment;
    bool zip64;
    int status;
};

TEST_F(EndOfCentral, WrittenEndsReadBack) {
    // The files hold end records alone. In the Zip64 rows a directory size or offset other than 0
    // then disagrees with where the record lies, which reads as eocPrefixed, while 70000 entries
    // with 0 and 0 agree. 65535 entries need Zip64 because that count is itself the escape, and 5
    // GiB does not fit in 32 bits.
    const WriteRow rows[] = {
        {"plain", 3, 120, 300, "note", false, 0},
        {"comment byte 0xE9", 0, 0, 0, "\xE9", false, 0},
        {"65535 entries", 65535, 10, 20, {}, true, eocPrefixed},
        {"70000 entries", 70000, 0, 0, {}, true, 0},
        {"5 GiB directory offset", 1, 46, 5LL << 30, "big", true, eocPrefixed},
        {"5 GiB directory size", 1, 5LL << 30, 0, {}, true, eocPrefixed},
        {"longest comment", 1, 0, 0, QByteArray(65535, 'c'), false, 0},
    };
    for (const WriteRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = folder.filePath(QStringLiteral("written.zip"));
        {
            // The block ends the writer before the file is opened again for reading.
            TZAEOC writer(core);
            ASSERT_TRUE(writer.CreateNew(name));
            writer.TotalEntries = writer.CentralEntries = row.entries;
            writer.CentralSize = row.size;
            writer.CentralOffset = row.offset;
            writer.AssignComment(row.comment);
            // The result counts the end record and its comment. The 76 bytes of the Zip64 record
            // and locator are not in it, though the file size below includes them.
            EXPECT_EQ(writer.WriteEOC(), 22 + row.comment.size());
            EXPECT_EQ(writer.Zip64, row.zip64);
        }
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.size(), (row.zip64 ? 76 : 0) + 22 + row.comment.size());
        TZAEOC reader(core);
        reader.SetFileName(name);
        EXPECT_EQ(reader.CheckEOC(false), row.status);
        EXPECT_EQ(reader.TotalEntries, row.entries);
        EXPECT_EQ(reader.CentralEntries, row.entries);
        EXPECT_EQ(reader.CentralSize, row.size);
        EXPECT_EQ(reader.CentralOffset, row.offset);
        EXPECT_EQ(reader.ZipComment(), row.comment);
        EXPECT_EQ(reader.Zip64, row.zip64);
    }
}

TEST_F(EndOfCentral, RefusesCommentsThatCannotBeReadBack) {
    // The first is one byte more than the 16-bit length can express. The second contains the end
    // record's signature, and a reader takes the signature nearer the end of the file.
    const QByteArray rows[] = {QByteArray(65536, 'c'), QByteArray("see PK\x05\x06 here")};
    for (const QByteArray& comment : rows) {
        const QString name = folder.filePath(QStringLiteral("written.zip"));
        {
            TZAEOC writer(core);
            ASSERT_TRUE(writer.CreateNew(name));
            writer.AssignComment(comment);
            EXPECT_EQ(writer.WriteEOC(), -11030);
        }
        // The comment is refused before anything is written, so no partial record is left in the
        // file.
        EXPECT_EQ(QFile(name).size(), 0);
    }
}

TEST_F(EndOfCentral, AShortWriteIsAnError) {
    // The Zip64 record is the first write, the locator and end record the second.
    for (const int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        FaultInjectingFileSystem files;
        files.shortenWrite(nth, 10);
        // In place before CreateNew, so the writer's file is opened through the file system that
        // shortens the write.
        platform::ScopedSeam<FileSystem> seam(files);
        TZAEOC writer(core);
        ASSERT_TRUE(writer.CreateNew(folder.filePath(QStringLiteral("short.zip"))));
        // More than 65535 entries force a Zip64 record, without which there would not be two
        // writes to shorten.
        writer.TotalEntries = writer.CentralEntries = 70000;
        EXPECT_EQ(writer.WriteEOC(), -11030);
    }
}

}  // namespace
