/*
 * Checks the bytes that zip header records produce when written, and how the helpers that walk
 * extra fields cope with damaged data. The fixture ties records to one work file in a temporary
 * folder through owner.file: a test builds a record, creates the file, lets the record write into
 * it, then closes it and compares the raw bytes or parses them with a second record. As that one
 * file object serves both writing and reading, it has to be closed before it is opened again. The
 * extra field test at the end works on byte arrays alone.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/zip/RecordOwnerDouble.h"
#include "tests/zip/ZipBytes.h"
#include "zip/archive/ExtraField.h"
#include "zip/archive/HeaderRecord.h"
#include "zip/archive/RecordBytes.h"

namespace {

using namespace zip;
using testing_support::RecordOwnerDouble;
using testing_support::zipbytes::extraBlock;
using testing_support::zipbytes::le16;
using testing_support::zipbytes::le32;
using testing_support::zipbytes::le64;
using testing_support::zipbytes::writeFile;

// 5368709120, above the 4294967295 that a 32-bit size field can hold, so such a value has to move
// to the Zip64 block. The LL suffix keeps the shift from overflowing int.
constexpr qint64 k5GiB = 5LL << 30;
constexpr quint32 kDos = 0x50210000;

class HeaderWrite : public ::testing::Test {
protected:
    // A failed ASSERT_TRUE leaves just this helper; the calling test still runs on.
    void create() { ASSERT_TRUE(owner.file.CreateNew(path())); }
    QString path() const { return folder.filePath(QStringLiteral("written.zip")); }
    QByteArray written() {
        owner.file.Close();
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // Reads back the first central header of what was written.
    void readBack(TZAIRec& record) {
        owner.file.Close();
        owner.file.SetFileName(path());
        ASSERT_TRUE(owner.file.Open(0));
        ASSERT_GE(record.Read(), 0);
    }
    // A named record with sizes and the other fields an entry being copied carries.
    std::unique_ptr<TZAIRec> entry(qint64 uncompressed, qint64 compressed, qint64 offset) {
        auto record = std::make_unique<TZAIRec>(owner);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // helper has to return a record. The backslash comes out as "dir/a.txt" in the written
        // headers.
        EXPECT_EQ(record->SetNameAndComment(QStringLiteral("dir\\a.txt"), QString()), 0);
        record->SetCompressionMethod(8);
        record->SetCRC32(0xCAFEBABE);
        record->SetUncompressedSize(uncompressed);
        record->SetCompressedSize(compressed);
        record->SetRelOffLocalHdr(offset);
        return record;
    }

    // Declared before owner, so it is destroyed after it and the folder outlives the work file
    // inside it.
    QTemporaryDir folder;
    RecordOwnerDouble owner;
};

TEST_F(HeaderWrite, CentralHeaderGoldenBytes) {
    // 46 fixed bytes, then 9 of name, 9 of extra field (a 4-byte block header and 5 of data) and 4
    // of comment: 68 in total. The compressed size 1000 stands before the uncompressed 3000.
    const QByteArray golden = le32(0x02014B50) + le16(0x031E) + le16(20) + le16(0x0002) + le16(8) +
                              le32(kDos) + le32(0xCAFEBABE) + le32(1000) + le32(3000) + le16(9) +
                              le16(9) + le16(4) + le16(0) + le16(1) + le32(0x81A40000) +
                              le32(0x1234) + "dir/a.txt" + extraBlock(0x5455, "12345") + "note";
    ASSERT_TRUE(writeFile(path(), golden));
    owner.file.SetFileName(path());
    ASSERT_TRUE(owner.file.Open(0));
    TZAIRec record(owner);
    ASSERT_EQ(record.Read(), 0);
    // Source and target share one path, so the golden file is closed before create() replaces it.
    // From here on the record works from what it parsed.
    owner.file.Close();
    create();
    EXPECT_EQ(record.WriteCentral(), golden.size());
    EXPECT_EQ(written(), golden);
}

TEST_F(HeaderWrite, LocalHeaderAndDescriptorGoldenBytes) {
    // Flag bit 3 (value 8) announces a data descriptor and bit 0 marks encryption. Flag 8 alone is
    // written as 0, with the sizes in the header. Flag 9 stays, zeroes the header sizes and puts
    // the real ones in the descriptor. At 5 GiB the header sizes become 0xFFFFFFFF and the header
    // grows from 39 to 59 bytes. The Zip64 block stores the uncompressed size first, the
    // descriptor the compressed one.
    const struct {
        const char* name;
        quint16 flag;
        qint64 size;
        QByteArray header;
        QByteArray descriptor;
    } rows[] = {
        {"plain",
         0,
         3000,
         le32(0x04034B50) + le16(20) + le16(0) + le16(8) + le32(kDos) + le32(0xCAFEBABE) +
             le32(1000) + le32(3000) + le16(9) + le16(0) + "dir/a.txt",
         {}},
        {"descriptor dropped without encryption",
         8,
         3000,
         le32(0x04034B50) + le16(20) + le16(0) + le16(8) + le32(kDos) + le32(0xCAFEBABE) +
             le32(1000) + le32(3000) + le16(9) + le16(0) + "dir/a.txt",
         {}},
        {"encrypted with descriptor", 9, 3000,
         le32(0x04034B50) + le16(45) + le16(9) + le16(8) + le32(kDos) + le32(0xCAFEBABE) + le32(0) +
             le32(0) + le16(9) + le16(0) + "dir/a.txt",
         le32(0x08074B50) + le32(0xCAFEBABE) + le32(1000) + le32(3000)},
        {"encrypted 5 GiB with descriptor", 9, k5GiB,
         le32(0x04034B50) + le16(45) + le16(9) + le16(8) + le32(kDos) + le32(0xCAFEBABE) +
             le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le16(9) + le16(20) + "dir/a.txt" +
             extraBlock(1, le64(k5GiB) + le64(1000)),
         le32(0x08074B50) + le32(0xCAFEBABE) + le64(1000) + le64(k5GiB)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto record = entry(row.size, 1000, 0);
        record->SetFlag(row.flag);
        create();
        // Asked before anything is written, so the predicted size has to hold without WriteLocal
        // having run.
        EXPECT_EQ(record->LocalSize(), row.header.size());
        EXPECT_EQ(record->WriteLocal(kDos, 0xCAFEBABE), row.header.size());
        EXPECT_EQ(record->DataDescriptorSize(), row.descriptor.size());
        EXPECT_EQ(record->WriteDataDescriptor(owner.file), row.descriptor.size());
        EXPECT_EQ(written(), row.header + row.descriptor);
    }
}

TEST_F(HeaderWrite, LargeValuesGoThroughTheZip64BlockAndReadBack) {
    const struct {
        const char* name;
        qint64 uncompressed;
        qint64 compressed;
        qint64 offset;
        quint16 madeBy;
        quint16 needed;
    } rows[] = {
        {"5 GiB size", k5GiB, 1000, 0, 30, 20},
        {"5 GiB compressed", k5GiB, k5GiB, 0, 30, 20},
        {"5 GiB offset", 10, 10, k5GiB, 30, 20},
        {"all three", k5GiB, k5GiB + 1, k5GiB + 2, 30, 20},
        {"made by 6.3", k5GiB, 1000, 0, 0x033F, 20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto record = entry(row.uncompressed, row.compressed, row.offset);
        record->SetVersions(row.madeBy, row.needed);
        record->SetExtraField(extraBlock(0x5455, "12345"));
        create();
        ASSERT_GT(record->WriteCentral(), 0);
        // Writing changes the record itself: the version needed rises from 20 to at least 45, the
        // Zip64 level, and the Zip64 block goes in front of the 0x5455 block.
        EXPECT_GE(record->VersionNeeded() & 0xFF, 45);
        EXPECT_TRUE(record->ExtraField().startsWith(le16(1)));
        TZAIRec back(owner);
        readBack(back);
        EXPECT_EQ(back.UncompressedSize(), row.uncompressed);
        EXPECT_EQ(back.CompressedSize(), row.compressed);
        EXPECT_EQ(back.RelOffLocalHdr(), row.offset);
        EXPECT_EQ(back.ExtraData(0x5455), "12345");
        owner.file.Close();
    }
}

TEST_F(HeaderWrite, FieldsThatCannotHoldTheirValuesAreRefused) {
    // A central extra field with no room left for the Zip64 block.
    auto central = entry(k5GiB, 1000, 0);
    ASSERT_EQ(central->SetNameAndComment(QStringLiteral("a"), {}), 0);
    // 4 + 65526 = 65530 bytes still fit a 16-bit length field. A Zip64 block with one 8-byte value
    // adds 12 and makes 65542, past the limit of 65535.
    ASSERT_EQ(central->SetExtraField(extraBlock(0x5455, QByteArray(65526, 'x'))), 0);
    create();
    EXPECT_EQ(central->WriteCentral(), -11029);
    EXPECT_TRUE(written().isEmpty());
    // A refused write must not leave the Zip64 block behind in the record.
    EXPECT_FALSE(central->ExtraField().startsWith(le16(1)));

    // The local Zip64 block on top of a central extra field of 65530 bytes.
    auto local = entry(k5GiB, 1000, 0);
    ASSERT_EQ(local->SetNameAndComment(QStringLiteral("a"), {}), 0);
    ASSERT_EQ(local->SetExtraField(extraBlock(0x5455, QByteArray(65526, 'x'))), 0);
    create();
    EXPECT_EQ(local->WriteLocal(kDos, 0), -11028);
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(HeaderWrite, LocalExtraFieldKeepsOnlyWhatLocalHeadersCarry) {
    owner.encodeAs = TZAEncodingOpts::zeoUPath;
    const QByteArray own = extraBlock(0x5455, "t");
    for (const qint64 size : {qint64{10}, k5GiB}) {
        SCOPED_TRACE(size);
        auto record = entry(size, 10, 0);
        ASSERT_EQ(record->SetNameAndComment(QString::fromUtf8("café"), QString::fromUtf8("naïve")),
                  0);
        // Set after the name and comment, yet the 0x7075 and 0x6375 blocks made for the non-ASCII
        // texts must still be in the field, as the next two assertions check.
        ASSERT_EQ(record->SetExtraField(extraBlock(0x000A, QByteArray(32, 'n')) + own), 0);
        const QByteArray unicodePath = KeepExtraTags(record->ExtraField(), {0x7075});
        ASSERT_FALSE(unicodePath.isEmpty());
        ASSERT_FALSE(KeepExtraTags(record->ExtraField(), {0x6375}).isEmpty());
        record->PrepareLocalExtra();
        // Both sizes go into the local block, even though the compressed size of 10 would fit in
        // 32 bits.
        const QByteArray zip64 =
            size == k5GiB ? extraBlock(1, le64(size) + le64(10)) : QByteArray();
        // The 0x000A and 0x6375 blocks are gone, and the Zip64 block comes first.
        EXPECT_EQ(record->LocalExtra(), zip64 + unicodePath + own);
        EXPECT_EQ(record->TestStatusBit(zsbLocal64), size == k5GiB);
    }
}

TEST(ExtraField, WalksStopAtBrokenBlocks) {
    const QByteArray a = extraBlock(0x0001, "12345678");
    const QByteArray b = extraBlock(0x7075, "xy");
    const QByteArray five = extraBlock(0x7075, "x");
    const QByteArray empty = extraBlock(0x6375, {});
    // Claims 50 bytes of data but holds 5, so a walk cannot step past it.
    const QByteArray broken = le16(0x000A) + le16(50) + "short";
    // Positions count from 1 and lengths include the block header: a takes 12 bytes, so b is found
    // at 13 with length 6. For a block of 5 bytes at the end, FindExtraTag reports nothing while
    // ExtraBlockData still returns "x". DropExtraTags loses an unreadable tail whatever its tag.
    const struct {
        const char* name;
        QByteArray field;
        quint16 tag;
        ExtraTagPosition found;
        std::optional<QByteArray> data;
        QByteArray kept;     // KeepExtraTags with the tag
        QByteArray dropped;  // DropExtraTags with the tag
    } rows[] = {
        {"first", a + b, 0x0001, {true, 1, 12}, "12345678", a, b},
        {"second", a + b, 0x7075, {true, 13, 6}, "xy", b, a},
        {"absent", a + b, 0x6375, {}, std::nullopt, {}, a + b},
        {"behind a broken block", broken + b, 0x7075, {}, std::nullopt, {}, {}},
        {"broken at the end", a + broken, 0x000A, {}, std::nullopt, {}, a},
        {"trailing block without data", a + empty, 0x6375, {}, std::nullopt, {}, a},
        {"under 4 bytes", "abc", 0x6162, {}, std::nullopt, {}, {}},
        {"five bytes left", a + five, 0x7075, {}, "x", five, a},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ExtraTagPosition found = FindExtraTag(row.field, row.tag);
        EXPECT_EQ(found.found, row.found.found);
        EXPECT_EQ(found.position, row.found.position);
        EXPECT_EQ(found.length, row.found.length);
        EXPECT_EQ(ExtraBlockData(row.field, row.tag), row.data);
        EXPECT_EQ(KeepExtraTags(row.field, {row.tag}), row.kept);
        EXPECT_EQ(DropExtraTags(row.field, {row.tag}), row.dropped);
    }
}

}  // namespace
