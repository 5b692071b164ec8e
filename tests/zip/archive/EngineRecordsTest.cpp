// The headers the zip engine writes, read by the component's own record: every name reads back
// as the text the engine was given, and every value past 32 bits comes from the Zip64 block.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "runtime/zipengine/add/ArchiveWriter.h"
#include "runtime/zipengine/archive/EntryNameText.h"
#include "tests/zip/RecordOwnerDouble.h"
#include "zip/archive/HeaderRecord.h"

namespace {

using testing_support::RecordOwnerDouble;

// The shift is done on a 64-bit one, so multiples keep their full value: 5 * kGiB is 5368709120,
// above the 32-bit limit of 4294967295.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// The entry's central header as the engine writes it, read back by the component's record.
class ReadBack {
    // Declared first and so destroyed last: the directory outlives the owner and the record that
    // read from it.
    QTemporaryDir folder_;

public:
    explicit ReadBack(const zipengine::EntryRecord& entry) {
        // The file holds this one header and nothing else, so reading starts at its first byte.
        const std::string header = zipengine::centralHeader(entry);
        const QString name = folder_.filePath(QStringLiteral("central.bin"));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(header.data(), static_cast<qint64>(header.size()));
        // Closing flushes what QFile has buffered; without it the owner could open a file that is
        // still empty or cut short.
        file.close();
        owner.file.SetFileName(name);
    }
    // The read result: 0 or 1 when the header was read.
    int read() { return owner.file.Open(0) ? record.Read() : -1; }

    // Public so that a test can set the code page and encoding after construction and before
    // read().
    RecordOwnerDouble owner;
    // Has to follow owner, since members are initialised in order of declaration and this one is
    // built on it.
    zip::TZAIRec record{owner};
};

TEST(EngineRecordsTest, TheComponentReadsEveryEngineHeaderAsTheEngineMeantIt) {
    struct Row {
        std::int32_t encodeAs;
        std::u16string name;
        std::u16string comment;
        std::uint64_t size;
        std::uint64_t compressed;
        std::uint64_t offset;
    };
    // The first six rows vary text and encoding with small numbers. The last three go past 32 bits
    // in different fields: both sizes in big.bin, the offset alone in far.bin, and all three
    // values in the last row, each different so that a mix-up would show.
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
        entry.name = text.name;
        entry.comment = text.comment;
        entry.extra = text.unicodeBlocks;
        entry.madeBy = text.madeBy;
        // The arguments are the same for each row, so the 45 expected below for large values
        // cannot come from here.
        entry.versionNeeded = zipengine::versionNeeded(8, false);
        // Bit 11 of the flags marks name and comment as UTF-8; it has to agree with the bytes the
        // encoder chose, or the reader decodes them wrongly.
        entry.flags = text.utf8 ? 0x800 : 0;
        entry.method = 8;
        entry.dosDateTime = 0x5A6B1234;
        entry.crc = 0x12345678;
        entry.size = row.size;
        entry.compressedSize = row.compressed;
        entry.localOffset = row.offset;
        ReadBack back(entry);
        back.owner.codePage = 1252;
        // Both 0 and 1 pass, because rows with and without Zip64 values go through here; negative
        // results are failures.
        ASSERT_GE(back.read(), 0);
        const zip::TZAIRec& record = back.record;
        EXPECT_EQ(record.FileName(), QString::fromStdU16String(row.name));
        EXPECT_EQ(record.FileComment(), QString::fromStdU16String(row.comment));
        EXPECT_EQ(static_cast<std::uint64_t>(record.UncompressedSize()), row.size);
        EXPECT_EQ(static_cast<std::uint64_t>(record.CompressedSize()), row.compressed);
        EXPECT_EQ(static_cast<std::uint64_t>(record.RelOffLocalHdr()), row.offset);
        EXPECT_EQ(record.CRC32(), 0x12345678u);
        EXPECT_EQ(record.DateTime(), 0x5A6B1234u);
        // The comparison includes 0xFFFFFFFF itself, since that value in a 32-bit field is the
        // mark that sends the reader to the Zip64 block. One such value is enough: far.bin has
        // sizes 1000 and 900 but an offset of 5 GiB, so it needs 45.
        const bool zip64 =
            row.size >= 0xFFFFFFFF || row.compressed >= 0xFFFFFFFF || row.offset >= 0xFFFFFFFF;
        EXPECT_EQ(record.VersionNeeded() & 0xFF, zip64 ? 45 : 20);
    }
}

// The component lists what the engine selects by: every stored name decodes to the same text
// on both sides, under each encoding option and code page.
TEST(EngineRecordsTest, TheComponentAndTheEngineDecodeEveryStoredNameAlike) {
    using zip::TZAEncodingOpts;
    constexpr auto kNone = TZAEncodingOpts::zeoNone;
    // Here encoding is the option both sides are given, while encoded is what the record reports
    // after reading.
    struct Row {
        const char* label;
        std::uint16_t madeBy;
        std::uint16_t flags;
        std::string name;
        TZAEncodingOpts encoding;
        int codePage;
        std::u16string decoded;
        TZAEncodingOpts encoded;
    };
    const std::string utf8 = "Configurazione \xC3\xAC\xC3\xA8\xC3\xB2.tap";
    const std::u16string italian = u"Configurazione \u00EC\u00E8\u00F2.tap";
    // The same bytes taken one at a time as Windows-1252: C3 AC, one character in UTF-8, becomes
    // U+00C3 U+00AC.
    const std::u16string mojibake = u"Configurazione \u00C3\u00AC\u00C3\u00A8\u00C3\u00B2.tap";
    // The high byte of madeBy is the host (0 DOS, 3 Unix, 0x0B NTFS) and the low byte its version,
    // 0x1E being 3.0. Names with a NUL are given an explicit length, as a plain literal would end
    // there. The literal with no-break spaces is split because "\xA0b" would be read as one longer
    // hex escape.
    const Row rows[] = {
        {"Unix, UTF-8", 0x031E, 0, utf8, TZAEncodingOpts::zeoAuto, 0, italian, kNone},
        {"Unix, UTF-8, read as none", 0x031E, 0, utf8, kNone, 0, italian, kNone},
        {"Unix, no UTF-8", 0x031E, 0, "caf\xE9/x", TZAEncodingOpts::zeoAuto, 0, u"caf\u00E9\\x",
         kNone},
        {"Unix, bytes Windows-1252 leaves out", 0x031E, 0, "odd\x81\x8D\x8F\x90\x9D.txt",
         TZAEncodingOpts::zeoAuto, 0, u"odd\u0081\u008D\u008F\u0090\u009D.txt", kNone},
        {"Unix, no-break spaces at both ends", 0x031E, 0,
         "\xA0"
         "both\xA0",
         TZAEncodingOpts::zeoAuto, 0, u"\u00A0both\u00A0", kNone},
        {"Unix, code page given", 0x031E, 0, utf8, TZAEncodingOpts::zeoAuto, 1252, mojibake, kNone},
        {"Unix, read as UTF-8", 0x031E, 0, utf8, TZAEncodingOpts::zeoUTF8, 0, italian, kNone},
        {"NTFS 3.0 keeps Windows-1252", 0x0B1E, 0, utf8, TZAEncodingOpts::zeoAuto, 0, mojibake,
         kNone},
        {"DOS", 0x0014, 0, "caf\x82", TZAEncodingOpts::zeoAuto, 0, u"caf\u00E9",
         TZAEncodingOpts::zeoOEM},
        {"flag bit 11", 0x0014, 0x800, utf8, TZAEncodingOpts::zeoAuto, 0, italian,
         TZAEncodingOpts::zeoUTF8},
        {"a NUL ends the name", 0x031E, 0, std::string("a\0b.txt", 7), TZAEncodingOpts::zeoAuto, 0,
         u"a", kNone},
        {"a NUL in a folder", 0x0014, 0, std::string("dir/a\0/../x", 12), TZAEncodingOpts::zeoAuto,
         0, u"dir\\a", TZAEncodingOpts::zeoOEM},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        zipengine::EntryRecord entry;
        entry.name = row.name;
        entry.madeBy = row.madeBy;
        entry.flags = row.flags;
        entry.versionNeeded = 20;
        const std::u16string engine = zipengine::decodeEntryName(
            entry, static_cast<std::int32_t>(row.encoding), row.codePage);
        // Checked against fixed text first, so that both sides being wrong in the same way still
        // fails.
        EXPECT_EQ(engine, row.decoded);
        ReadBack back(entry);
        // The record takes from its owner the same two settings the engine was passed as
        // arguments.
        back.owner.encoding = row.encoding;
        back.owner.codePage = row.codePage;
        ASSERT_GE(back.read(), 0);
        EXPECT_EQ(back.record.FileName(), QString::fromStdU16String(engine));
        EXPECT_EQ(back.record.Encoded(), row.encoded);
    }
}

TEST(EngineRecordsTest, AUnixEntrysCommentReadsAsUtf8AsItsNameDoes) {
    zipengine::EntryRecord entry;
    entry.name = "a.txt";
    // The last byte, E9, opens a three-byte UTF-8 sequence that never follows, and this alone
    // decides how the valid C3 A0 before it is read.
    entry.comment = "gi\xC3\xA0 / caf\xE9";
    entry.madeBy = 0x031E;
    entry.versionNeeded = 20;
    ReadBack back(entry);
    ASSERT_GE(back.read(), 0);
    // Not well-formed as a whole: Windows-1252 throughout.
    EXPECT_EQ(back.record.FileComment(), QString::fromUtf8("gi\u00C3\u00A0 / caf\u00E9"));
    entry.comment = "gi\xC3\xA0 / caf\xC3\xA9";
    // A second ReadBack is needed because the header is written in the constructor; changing entry
    // does not reach the first one.
    ReadBack wellFormed(entry);
    ASSERT_GE(wellFormed.read(), 0);
    EXPECT_EQ(wellFormed.record.FileComment(), QString::fromUtf8("gi\u00E0 / caf\u00E9"));
}

}  // namespace
