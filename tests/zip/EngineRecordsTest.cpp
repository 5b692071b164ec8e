// The headers the zip engine writes, read by the component's own record: every name reads back
// as the text the engine was given, and every value past 32 bits comes from the Zip64 block.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "runtime/zipengine/ArchiveWriter.h"
#include "runtime/zipengine/EntryNameText.h"
#include "tests/zip/RecordOwnerDouble.h"
#include "zip/HeaderRecord.h"

namespace {

using testing_support::RecordOwnerDouble;

// The constant is 64 bits wide so that products such as 5 * kGiB, which is 5,368,709,120, do not
// wrap at 32 bits.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

TEST(EngineRecordsTest, TheComponentReadsEveryEngineHeaderAsTheEngineMeantIt) {
    struct Row {
        std::int32_t encodeAs;
        std::u16string name;
        std::u16string comment;
        std::uint64_t size;
        std::uint64_t compressed;
        std::uint64_t offset;
    };
    // The first six rows vary the text and its encoding with small numbers. The last three go past
    // 32 bits in different fields: both sizes, the offset alone, then all three. A Zip64 block
    // holds only the values that overflowed, so the reader has to assign them correctly in each
    // mix.
    const Row rows[] = {
        {0, u"plain\\a.txt", u"", 10, 8, 0},
        {0, u"Gr\u00FC\u00DFe\\\u65E5\u672C.txt", u"note \u00E9", 10, 8, 0},
        {1, u"caf\u00E9\\na\u00EFve.txt", u"", 10, 8, 0},
        {2, u"\u00C4rger\\\u00FC.txt", u"", 10, 8, 0},
        {3, u"\u65E5\u672C\\\u00E4.txt", u"\u00E9t\u00E9", 10, 8, 0},
        {4, u"\u65E5\u672C\\\u00E4.txt", u"\u00E9t\u00E9", 10, 8, 0},
        {0, u"big.bin", u"", 5 * kGiB, 5 * kGiB + 12, 100},
        {0, u"far.bin", u"", 1000, 900, 5 * kGiB},
        {3, u"\u00E9\\all.bin", u"", 5 * kGiB, 6 * kGiB, 7 * kGiB},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString::fromStdU16String(row.name).toStdString());
        const zipengine::EncodedText text =
            zipengine::encodeEntryText(row.name, row.comment, row.encodeAs);
        zipengine::EntryRecord entry;
        // The encoded name makes sense only together with its Unicode blocks, the made-by value
        // and the UTF-8 flag, so all of them go into the same header.
        entry.name = text.name;
        entry.comment = text.comment;
        entry.extra = text.unicodeBlocks;
        entry.madeBy = text.madeBy;
        entry.versionNeeded = zipengine::versionNeeded(8, false);
        entry.flags = text.utf8 ? 0x800 : 0;
        entry.method = 8;
        // The bytes of this value and of the CRC all differ, so a field read in the wrong byte
        // order or at a shifted position cannot compare equal.
        entry.dosDateTime = 0x5A6B1234;
        entry.crc = 0x12345678;
        entry.size = row.size;
        entry.compressedSize = row.compressed;
        entry.localOffset = row.offset;
        const std::string header = zipengine::centralHeader(entry);

        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("central.bin"));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(header.data(), static_cast<qint64>(header.size()));
        // Closed first, so that the header is on disk when the owner opens the file by name.
        file.close();
        RecordOwnerDouble owner;
        // Fixes the code page used for reading, so that the result does not hang on the machine's
        // own setting.
        owner.codePage = 1252;
        owner.file.SetFileName(name);
        ASSERT_TRUE(owner.file.Open(0));
        // The file holds the central header and nothing else, so the record starts reading at its
        // first byte.
        zip::TZAIRec record(owner);
        ASSERT_GE(record.Read(), 0);
        EXPECT_EQ(record.FileName(), QString::fromStdU16String(row.name));
        EXPECT_EQ(record.FileComment(), QString::fromStdU16String(row.comment));
        EXPECT_EQ(static_cast<std::uint64_t>(record.UncompressedSize()), row.size);
        EXPECT_EQ(static_cast<std::uint64_t>(record.CompressedSize()), row.compressed);
        EXPECT_EQ(static_cast<std::uint64_t>(record.RelOffLocalHdr()), row.offset);
        EXPECT_EQ(record.CRC32(), 0x12345678u);
        EXPECT_EQ(record.DateTime(), 0x5A6B1234u);
        // 0xFFFFFFFF itself counts as too large, because in a 32-bit field it marks a value that
        // has moved to the Zip64 block.
        const bool zip64 =
            row.size >= 0xFFFFFFFF || row.compressed >= 0xFFFFFFFF || row.offset >= 0xFFFFFFFF;
        // The version stands in the low byte, in tenths: 4.5 is needed for Zip64 and 2.0 for
        // deflate.
        EXPECT_EQ(record.VersionNeeded() & 0xFF, zip64 ? 45 : 20);
    }
}

}  // namespace
