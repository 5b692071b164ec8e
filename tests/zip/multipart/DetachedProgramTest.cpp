// The program written beside a multi-part set: the stub, then the set's directory as the part
// after its last, each header pointing into the parts, without comments and with only the extra
// blocks an extractor needs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/ZipBytes.h"
#include "tests/zip/multipart/ArchiveFolder.h"
#include "zip/multipart/DetachedProgram.h"

namespace {

using namespace zip;
using testing_support::WorkerArchiver;
using testing_support::zipbytes::extraBlock;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::storedArchive;

// Each byte steps by 7 from the seed, so filled(5, 3) gives 3, 10, 17, 24, 31. Contents made from
// different seeds differ, and a block taken from the wrong place shows up in a comparison.
QByteArray filled(int size, char seed) {
    QByteArray bytes(size, '\0');
    for (int at = 0; at < size; ++at)
        bytes[at] = static_cast<char>(seed + at * 7);
    return bytes;
}

// 32 bytes of data and the 4 bytes of id and length make the 36-byte block that is kept. The same
// id with 8 bytes of data, below, is dropped, so the size decides as well as the id.
const QByteArray kNtfs = extraBlock(0x000A, filled(32, 1));
const QByteArray kShortNtfs = extraBlock(0x000A, filled(8, 2));
const QByteArray kTime = extraBlock(0x5455, filled(5, 3));
// The explicit length 5 is needed because the literal holds zero bytes; without it QByteArray
// would stop after the first byte.
const QByteArray kUnicode = extraBlock(0x7075, QByteArray("\x01\x00\x00\x00\x00", 5) + "first");

// Neither reader checks bounds: the caller must know that the field lies inside the bytes.
quint16 at16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 at32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

TEST(DetachedProgram, TheExtraBlocksAnExtractorNeedsAreKeptInTheirOrder) {
    // The kept blocks come out as Zip64, Unicode path, NTFS, whatever order the field had them in.
    // The last row's header announces 0x40 = 64 bytes with none behind it, so nothing is taken
    // from it.
    const struct {
        const char* name;
        QByteArray field;
        QByteArray kept;
    } rows[] = {
        {"nothing", {}, {}},
        {"other blocks only", kTime + kShortNtfs, {}},
        {"NTFS times of 36 bytes", kTime + kNtfs, kNtfs},
        {"Unicode path before NTFS", kNtfs + kTime + kUnicode, kUnicode + kNtfs},
        {"Zip64 first", kUnicode + extraBlock(0x0001, filled(8, 4)),
         extraBlock(0x0001, filled(8, 4)) + kUnicode},
        {"a block running past the field", kTime + QByteArray("\x0A\x00\x40\x00", 4), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DetachedExtra(row.field), row.kept);
    }
}

class DetachedProgramWrite : public testing_support::ArchiveFolderTest {
protected:
    // The body runs after all members are built, so it can use kMembers and writer although they
    // are declared below. Closing the file puts its bytes on disk before a test splits it.
    DetachedProgramWrite() {
        QFile source(path("source.zip"));
        source.open(QIODevice::WriteOnly);
        source.write(storedArchive(kMembers, {}, "set comment"));
        source.close();
        writer.SetMinFreeVolumeSize(512);
        writer.SetMaxVolumeSize(1024);
    }
    // 1500 + 900 + 1 bytes of content cannot fit in two parts of 1024, which gives the three or
    // more parts the test asks for.
    const std::vector<Member> kMembers = {
        {"first.bin", filled(1500, 5)}, {"second.txt", filled(900, 6)}, {"third", "3"}};
    WorkerArchiver writer;
};

TEST_F(DetachedProgramWrite, TheDirectoryIsTheSetsAsThePartAfterItsLast) {
    ASSERT_EQ(writer.WriteSpan(path("source.zip"), path("set.zip")), 0);
    WorkerArchiver reader;
    reader.SetZipFileName(path("set.zip"));
    ASSERT_TRUE(reader.IsSpanned());
    TZAZipFile& set = reader.worker().CentralDir().Archive();
    ASSERT_EQ(set.EntryCount(), 3);
    const int parts = set.NumberOfParts();
    ASSERT_GE(parts, 3);
    // Blocks and comments the program's directory leaves out or keeps.
    set.Entry(0)->AssignListing(*set.Entry(0), kTime + kNtfs + kUnicode);
    set.Entry(1)->AssignListing(*set.Entry(1), kShortNtfs);
    ASSERT_EQ(set.Entry(2)->SetFileComment(QStringLiteral("a remark")), 0);
    // Proves the comment is really set, so the zero comment length read later comes from leaving
    // it out.
    ASSERT_EQ(set.Entry(2)->FileCommentLen(), 8);
    // Only the first entry keeps anything: its time block goes and its Unicode path moves ahead of
    // the NTFS times. The second entry's NTFS block is too short to be kept.
    const QByteArray expectedExtra[] = {kUnicode + kNtfs, {}, {}};

    // 2 + 600 bytes, so the directory is expected to begin at offset 602 of the program.
    const QByteArray stub = QByteArray("MZ") + filled(600, 9);
    {
        TZALoader loader(reader.worker());
        loader.SetStub(stub);
        loader.SetSpanSource(set);
        ASSERT_TRUE(loader.CreateNew(path("set.exe")));
        ASSERT_EQ(loader.Commit(false), 0);
        loader.Close();
    }
    QFile file(path("set.exe"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray program = file.readAll();
    EXPECT_EQ(program.size(), stub.size() + DetachedDirectorySize(set));
    EXPECT_TRUE(program.startsWith(stub));

    // Walks the directory by its own lengths: 46 fixed bytes, then name and extra field. A wrong
    // length in one header makes the signature check of the next one fail.
    qsizetype at = stub.size();
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const TZAIRec& entry = *set.Entry(index);
        ASSERT_EQ(at32(program, at), 0x02014B50u);
        const quint16 nameLength = at16(program, at + 28);
        const quint16 extraLength = at16(program, at + 30);
        EXPECT_EQ(at16(program, at + 32), 0) << "no comment";
        // Part and offset must still be those of the set, since the entries' data stays in the
        // parts and is not copied into the program.
        EXPECT_EQ(at16(program, at + 34), entry.StartOnDisk());
        EXPECT_EQ(at32(program, at + 42), static_cast<quint32>(entry.RelOffLocalHdr()));
        EXPECT_EQ(at32(program, at + 16), entry.CRC32());
        EXPECT_EQ(at16(program, at + 4), entry.VersionMadeBy());
        EXPECT_EQ(program.mid(at + 46, nameLength), entry.HeaderName());
        EXPECT_EQ(program.mid(at + 46 + nameLength, extraLength), expectedExtra[index]);
        at += 46 + nameLength + extraLength;
    }
    ASSERT_EQ(at32(program, at), 0x06054B50u);
    // Parts count from 0 in these records: a set of three has parts 0, 1 and 2, and the program
    // stands as part 3.
    EXPECT_EQ(at16(program, at + 4), parts) << "this part: the one after the set's last";
    EXPECT_EQ(at16(program, at + 6), parts) << "the directory's part";
    EXPECT_EQ(at16(program, at + 10), 3);
    EXPECT_EQ(at32(program, at + 12), static_cast<quint32>(at - stub.size()));
    // The offset counts from the start of the program file, stub included.
    EXPECT_EQ(at32(program, at + 16), static_cast<quint32>(stub.size()));
    // The end record is its bare 22 bytes, so no archive comment follows it.
    EXPECT_EQ(program.size(), at + 22);
}

}  // namespace
