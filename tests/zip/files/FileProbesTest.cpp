/*
 * Checks the probes that tell from a file's bytes whether it is an archive, a program or a program
 * with an archive behind it. The helpers assemble small files field by field, often with one field
 * wrong, and each test writes them to disk and compares the probe's result with a table. The
 * numbers in the tables are sums of the pieces' sizes, so changing a helper's layout also changes
 * the expected offsets. Much of the effort goes into lengths and offsets that point outside the
 * file.
 */
#include "zip/files/FileProbes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/SyntheticStub.h"
#include "tests/zip/ZipBytes.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace testing_support::zipbytes;
using namespace zip;
using testing_support::minimalProgramImage;

class FileProbes : public ::testing::Test {
protected:
    // Rows reuse one file name, so a path is only good until the next write. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder_.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    QTemporaryDir folder_;
};

QByteArray zip64Tail() {
    const QByteArray archive = singleEntryArchive();
    const QByteArray locator = le32(0x07064B50) + le32(0) + le64(0) + le32(1);
    EndFields end;
    end.directoryOffset = 0xFFFFFFFF;
    // Removes the 22-byte end record of an archive without comment, puts the 20-byte locator (4 +
    // 4 + 8 + 4) in its place and adds a new end record whose directory offset is the 0xFFFFFFFF
    // escape.
    return archive.left(archive.size() - 22) + locator + endRecord(end);
}

// A directory whose Zip64 offset field is missing.
QByteArray damagedZip64Directory() {
    const QByteArray local = localHeader("a.txt", "hello");
    CentralFields central;
    central.versionNeeded = 45;
    // The escape says that the real offset is in a Zip64 extra field, but no such field is added.
    central.localOffset = 0xFFFFFFFF;
    const QByteArray directory = centralHeader("a.txt", central);
    EndFields end;
    end.directorySize = static_cast<quint32>(directory.size());
    end.directoryOffset = static_cast<quint32>(local.size());
    return local + directory + endRecord(end);
}

TEST_F(FileProbes, QueryZipOnAssembledFiles) {
    struct Row {
        const char* what;
        QByteArray bytes;
        bool quick;
        int flags;
    };
    const QByteArray plain = singleEntryArchive();
    // The rows are best read as differences from the plain archive: a comment adds 0x10, bytes
    // after it add 0x400, and a program in front replaces 0x2 with 0x1. The quick probe gives up
    // 0x20 and 0x40 and reports 0x10 instead. Cutting 2 bytes removes the comment length, here
    // replaced by 40 with only 5 bytes following; cutting 6 also removes the directory offset,
    // here replaced by 5000.
    const Row rows[] = {
        {"a plain archive, probed", plain, false, 0x2 | 0x20 | 0x40 | 0x80 | 0x800},
        {"a plain archive, quick", plain, true, 0x2 | 0x10 | 0x80 | 0x800},
        {"a comment", singleEntryArchive({}, "note"), false,
         0x2 | 0x10 | 0x20 | 0x40 | 0x80 | 0x800},
        {"a program before the archive", singleEntryArchive("MZ" + QByteArray(30, 'x')), false,
         0x1 | 0x20 | 0x40 | 0x80 | 0x800},
        {"bytes after the comment", singleEntryArchive({}, "note") + "junk", false,
         0x2 | 0x10 | 0x20 | 0x40 | 0x80 | 0x400 | 0x800},
        {"a comment cut short", plain.left(plain.size() - 2) + le16(40) + "short", false,
         0x2 | 0x20 | 0x40 | 0x80 | 0x400 | 0x800},
        {"a Zip64 locator", zip64Tail(), false, 0x2 | 0x10 | 0x80 | 0x100 | 0x800},
        {"a directory offset that leads nowhere",
         plain.left(plain.size() - 6) + le32(5000) + le16(0), false, 0x2 | 0x80 | 0x800},
        {"a damaged Zip64 field adds nothing", damagedZip64Directory(), false, 0x2 | 0x80 | 0x800},
        {"no end record", plain.left(plain.size() - 22), false, 0x2},
        {"a central header first", centralHeader("a", {}), false, 0x8},
        {"a spanning marker first", le32(0x08074B50) + QByteArray(30, '\0'), false, 0x4},
        // The end signature close to the start: nothing before it may be read.
        {"a short file with an end signature at 3",
         "abc" + endRecord({0xFFFF, 0, 1, 0, 0xFFFFFFFF, {}}) + "xyzab", false,
         0x10 | 0x80 | 0x400},
        {"an empty file", {}, false, 0},
    };
    for (const Row& row : rows) {
        const QString path = write(QStringLiteral("probe.zip"), row.bytes);
        // A leading | in the name asks for the quick probe; it is not part of the path.
        EXPECT_EQ(QueryZip((row.quick ? QStringLiteral("|") : QString()) + path), row.flags)
            << row.what;
    }
    // Blanks around the name are ignored, so the result equals that of the plain archive.
    EXPECT_EQ(
        QueryZip(QStringLiteral(" ") + write(QStringLiteral("s.zip"), plain) + QStringLiteral(" ")),
        0x2 | 0x20 | 0x40 | 0x80 | 0x800);
    // A missing file and an empty name both give -7, whereas an existing empty file gives 0 in the
    // table above.
    EXPECT_EQ(QueryZip(folder_.filePath(QStringLiteral("missing.zip"))), -7);
    EXPECT_EQ(QueryZip(QString()), -7);
}

TEST_F(FileProbes, ProbeCentralFollowsTheZip64Offset) {
    const QByteArray local = localHeader("a", "x");
    struct Row {
        const char* what;
        QByteArray extra;
        quint32 versionNeeded;
        quint32 sizes;
        int flags;
    };
    // The block lists 8-byte values only for escaped fields, so with both sizes escaped the offset
    // starts 16 bytes in. A block of 24 bytes reaches it and gives 0x60, one of 16 ends just
    // before it and gives 0x40, and one of 8 lacks even the sizes and gives -5. Version 46 gives
    // 0x40 without any block, but 0x12D, whose low byte is 45, gives the -5 of a missing block.
    const Row rows[] = {
        {"the offset after both escaped sizes", le16(1) + le16(24) + le64(1) + le64(1) + le64(0),
         45, 0xFFFFFFFF, 0x60},
        {"no room for the offset", le16(1) + le16(16) + le64(1) + le64(1), 45, 0xFFFFFFFF, 0x40},
        {"no room for the sizes", le16(1) + le16(8) + le64(1), 45, 0xFFFFFFFF, -5},
        {"no Zip64 block", le16(7) + le16(2) + le16(0), 45, 0, -5},
        {"a block longer than the field", le16(1) + le16(40) + le64(0), 45, 0, -5},
        {"a later version", QByteArray(), 46, 0, 0x40},
        {"a version word above 45", QByteArray(), 0x12D, 0, -5},
    };
    for (const Row& row : rows) {
        CentralFields fields;
        fields.versionNeeded = row.versionNeeded;
        fields.sizes = row.sizes;
        fields.localOffset = 0xFFFFFFFF;
        fields.extra = row.extra;
        const QString path = write(QStringLiteral("c.zip"), local + centralHeader("a", fields));
        const auto file = fileSystem().openRead(path);
        ASSERT_TRUE(file);
        // The central header was written directly behind the local one, so it starts at
        // local.size().
        EXPECT_EQ(ProbeCentral(*file, 0, local.size()), row.flags) << row.what;
    }
}

QByteArray record(quint32 signature, quint32 length) {
    // The length counts the 8-byte head as well. For a smaller value, such as 4, the head is still
    // written whole and the padding is zero, not a negative size.
    return le32(signature) + le16(length) + le16(0) + QByteArray(length > 8 ? length - 8 : 0, '\0');
}

// The lengths are passed separately from the texts so that a row can make them disagree. Up to the
// directory the parts take 8 + 10, then 12, the name and extension, and 12 bytes, the sum the
// table repeats; the directory's header is filled up to its fixed 46 bytes.
QByteArray namedStub(const QByteArray& name, const QByteArray& extension, quint32 nameLength,
                     quint32 extensionLength) {
    return record(0x01005A44, 8) + record(0x010A5A44, 10) + le32(0x01145A44) + le32(nameLength) +
           le32(extensionLength) + name + extension + le32(0x02145A44) + QByteArray(8, '\0') +
           le32(0x02014B50) + QByteArray(42, '\0');
}

TEST_F(FileProbes, StubKindsAndCraftedStubs) {
    struct Row {
        const char* what;
        QByteArray afterImage;
        int kind;
        qint64 stubLength;
        QString archiveName;
    };
    const QByteArray centralHead = le32(0x02014B50) + QByteArray(4, '\0');
    const QByteArray localHead = le32(0x04034B50) + QByteArray(8, '\0');
    // A directory directly behind the stub adds 2048 to the kind: 20 becomes 2068 and 17 becomes
    // 2065. On failure the length shows how far reading got: 0x300 for a bad first header, 0x308
    // without the second, 0x312 for a bad name. Without a usable stored name the result is the
    // program's own, setup.exe giving setup.zip. A stored ../../x is reduced to x.zip, so it
    // cannot lead to another folder.
    const Row rows[] = {
        {"no records", QByteArray(16, 'z'), 1, 0x300, "setup.zip"},
        {"a header then the directory", record(0x0C005A44, 12) + centralHead, 2068, 0x30C,
         "setup.zip"},
        {"a header then entries", record(0x0C005A44, 12) + localHead, 20, 0x30C, "setup.zip"},
        {"a header then neither", record(0x0C005A44, 12) + QByteArray(8, 'q'), -7, 0x30C,
         "setup.zip"},
        {"a header shorter than its own head", record(0x0C005A44, 4) + centralHead, -7, 0x300,
         "setup.zip"},
        {"two headers then entries", record(0x01005A44, 8) + record(0x010A5A44, 10) + localHead, 17,
         0x312, "setup.zip"},
        {"the second header missing", record(0x01005A44, 8) + record(0x01225A44, 10), -7, 0x308,
         "setup.zip"},
        {"a named archive", namedStub("data", "", 4, 0), 2065, 0x300 + 18 + 12 + 4 + 12,
         "data.zip"},
        {"a named archive with its extension", namedStub("data", "pak", 4, 3), 2065,
         0x300 + 18 + 12 + 7 + 12, "data.pak"},
        {"a name leading into other folders", namedStub("../../x", "", 7, 0), 2065,
         0x300 + 18 + 12 + 7 + 12, "x.zip"},
        {"a name of two dots", namedStub("..", "", 2, 0), -7, 0x312, "setup.zip"},
        {"an empty name", namedStub("", "", 0, 0), -7, 0x312, "setup.zip"},
        {"a name longer than any file name", namedStub("data", "", 261, 0), -7, 0x312, "setup.zip"},
        {"a name past the file's end", namedStub("data", "", 0xFFFFFFF0u, 0), -7, 0x312,
         "setup.zip"},
    };
    for (const Row& row : rows) {
        const QString path =
            write(QStringLiteral("setup.exe"), minimalProgramImage() + row.afterImage);
        // Both outputs start with values that no row expects, so each path, failures included, has
        // to set them.
        QString archiveName = QStringLiteral("ignored");
        qint64 stubLength = -1;
        EXPECT_EQ(CheckSFXStub(path, archiveName, stubLength), row.kind) << row.what;
        EXPECT_EQ(stubLength, row.stubLength) << row.what;
        EXPECT_EQ(archiveName, row.archiveName) << row.what;
    }
}

TEST_F(FileProbes, ImageEndTrustsNoSizeBeyondTheFile) {
    struct Row {
        const char* what;
        QByteArray bytes;
        qint64 end;
    };
    QByteArray otherMachine = minimalProgramImage();
    // This single changed byte is enough to turn the expected end from 0x300 into 0.
    otherMachine[68] = '\x64';
    // The end is where the image's own data stops, so the 8 bytes added in the first row do not
    // count. The row past 32 bits needs wide arithmetic: 0xFFFFFF00 + 0x200 is 0x100000100, which
    // cut to 32 bits would be 0x100 and seem to lie inside the file. In all the bad cases the
    // answer is 0, not an error code.
    const Row rows[] = {
        {"a section inside the file", minimalProgramImage() + QByteArray(8, 'z'), 0x300},
        {"a section past the file's end", minimalProgramImage(0x200, 0x1000), 0},
        {"a section whose end passes 32 bits", minimalProgramImage(0xFFFFFF00u, 0x200), 0},
        {"another machine", otherMachine, 0},
        {"no program", QByteArray(0x300, 'z'), 0},
        {"a header past the file's end", "MZ" + QByteArray(58, '\0') + le32(0x7FFFFFF0), 0},
        {"a stub with its resources", testing_support::syntheticStub({.withVersion = false}),
         40 * 1024},
        {"a stub whose resources pass the file's end",
         testing_support::syntheticStub(
             {.withVersion = false, .fault = testing_support::StubFault::RsrcPastEnd}),
         0},
    };
    for (const Row& row : rows) {
        const QString path = write(QStringLiteral("image.bin"), row.bytes);
        const auto file = fileSystem().openRead(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(ImageEnd(*file), row.end) << row.what;
    }
    QString archiveName;
    qint64 stubLength = 0;
    // A complete program image under the name setup.dat gives 0, which is neither a stub kind nor
    // the -7 of a damaged stub.
    EXPECT_EQ(CheckSFXStub(write(QStringLiteral("setup.dat"), minimalProgramImage()), archiveName,
                           stubLength),
              0);
}

}  // namespace
