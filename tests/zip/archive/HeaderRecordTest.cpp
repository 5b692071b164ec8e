/*
 * Builds ZIP headers byte by byte, has a TZAIRec read them from a temporary file, and checks the
 * fields, result codes, names, hashes and extra blocks it gives back. Central carries the values
 * of one header and central() turns them into bytes, which the fixture writes and opens through
 * owner. The record works on that owner, so file and encoding are set there before Read, and the
 * record is questioned afterwards. Read gives 0, or 1 when Zip64 values were taken, and a negative
 * code that tells which part of the header failed.
 */
#include "zip/archive/HeaderRecord.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/zip/RecordOwnerDouble.h"
#include "tests/zip/ZipBytes.h"
#include "zip/archive/ExtraField.h"
#include "zip/archive/RecordBytes.h"
#include "zip/text/EntryNames.h"

namespace {

using namespace zip;
using namespace testing_support::zipbytes;
using testing_support::RecordOwnerDouble;

constexpr qint64 k5GiB = 5LL << 30;

// Every field of a central header.
struct Central {
    // The high byte is the host and the low byte the version, so 20 means DOS, 2.0. Tests that
    // want a Unix host set 0x0314.
    quint32 madeBy = 20;
    quint32 needed = 20;
    quint32 flag = 0;
    quint32 method = 0;
    quint32 dateTime = 0x50210000;
    quint32 crc = 0x12345678;
    quint32 compressed = 5;
    quint32 uncompressed = 5;
    QByteArray name = "a.txt";
    QByteArray extra;
    QByteArray comment;
    quint32 disk = 0;
    quint32 internal = 1;
    quint32 external = 0x20;
    quint32 offset = 0;
};

// The three lengths are taken from the arrays, so a header is consistent unless a test cuts it
// afterwards. The fixed part is 46 bytes; with the default name and no extra field or comment the
// header is 51. The lengths are 16-bit fields, so none of the arrays may exceed 65535 bytes.
QByteArray central(const Central& c) {
    return le32(0x02014B50) + le16(c.madeBy) + le16(c.needed) + le16(c.flag) + le16(c.method) +
           le32(c.dateTime) + le32(c.crc) + le32(c.compressed) + le32(c.uncompressed) +
           le16(static_cast<quint32>(c.name.size())) + le16(static_cast<quint32>(c.extra.size())) +
           le16(static_cast<quint32>(c.comment.size())) + le16(c.disk) + le16(c.internal) +
           le32(c.external) + le32(c.offset) + c.name + c.extra + c.comment;
}

// Data of a Unicode Path or Unicode Comment block: a version byte, the CRC of the stored bytes,
// then the UTF-8 text. The CRC ties the text to one stored name, so passing other bytes as
// `stored` makes a block that does not match. One character of text gives 1 + 4 + 1 = 6 bytes.
QByteArray unicodeData(const QByteArray& stored, const QByteArray& utf8, char version = 1) {
    return QByteArray(1, version) + le32(crcOf(stored)) + utf8;
}

class HeaderRecord : public ::testing::Test {
protected:
    // A file holding `bytes`, opened for reading through the owner's work file.
    void openBytes(const QByteArray& bytes) {
        const QString name = folder.filePath(QStringLiteral("archive.zip"));
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // and fails at its own checks.
        ASSERT_TRUE(writeFile(name, bytes));
        owner.file.SetFileName(name);
        ASSERT_TRUE(owner.file.Open(0));
    }
    // A file holding one central header with these fields, the others as Central has them.
    void openCentral(quint32 madeBy, quint32 flag, const QByteArray& stored,
                     const QByteArray& extra) {
        Central c;
        c.madeBy = madeBy;
        c.flag = flag;
        c.name = stored;
        c.extra = extra;
        openBytes(central(c));
    }
    // A new empty file to write records to.
    void createFile() {
        ASSERT_TRUE(owner.file.CreateNew(folder.filePath(QStringLiteral("written.zip"))));
    }
    QByteArray written() {
        owner.file.Close();
        QFile file(folder.filePath(QStringLiteral("written.zip")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before owner so that the directory is removed only after the owner is gone.
    QTemporaryDir folder;
    RecordOwnerDouble owner;
};

// Covers 2 versions, 16 masks and 8 block lengths, 256 headers in all. The block is used only when
// the header asks for version 45, and then it must be long enough for the fields that are escaped.
TEST_F(HeaderRecord, Zip64ValuesReplaceOnlyEscapedFieldsWhenTheBlockHoldsThem) {
    // Escape mask bits: 1 uncompressed size, 2 compressed size, 4 offset, 8 start part.
    for (const quint32 needed : {20u, 45u}) {
        for (int mask = 0; mask < 16; ++mask) {
            // Bytes the escaped fields need: mask 5 needs 8 + 8 = 16, and mask 15 needs 24 + 4 =
            // 28, the longest block tried.
            int wanted = 0;
            for (const int bit : {1, 2, 4})
                wanted += (mask & bit) ? 8 : 0;
            wanted += (mask & 8) ? 4 : 0;
            // Steps of 4 also give blocks that end in the middle of an 8-byte value, such as 12.
            for (int length = 0; length <= 28; length += 4) {
                SCOPED_TRACE(QStringLiteral("needed %1 mask %2 length %3")
                                 .arg(needed)
                                 .arg(mask)
                                 .arg(length)
                                 .toStdString());
                QByteArray data;
                // Each value differs in its high half (0x100000001, 0x200000001 and so on), so one
                // read from the wrong place is noticed. The loop may overshoot: for length 12 it
                // makes 16 bytes, which are then cut.
                for (quint64 value = 0x100000001ull; data.size() < length; value += 0x100000000ull)
                    data += le64(value);
                data.truncate(length);
                Central c;
                c.needed = needed;
                // The plain values 7, 6 and 5 differ from each other so that swapped fields would
                // show.
                c.uncompressed = (mask & 1) ? 0xFFFFFFFF : 7;
                c.compressed = (mask & 2) ? 0xFFFFFFFF : 6;
                c.offset = (mask & 4) ? 0xFFFFFFFF : 5;
                c.disk = (mask & 8) ? 0xFFFF : 0;
                // An unrelated block comes first, so the reader has to step over it to find the
                // Zip64 one.
                c.extra = extraBlock(0x9999, "ab") + extraBlock(0x0001, data);
                openBytes(central(c));
                TZAIRec record(owner);
                // A trailing block without data is never looked at.
                const int expected =
                    needed < 45 || length == 0 ? 0 : (length < wanted ? -11052 : 1);
                // With version 45 and mask 3, 16 bytes are wanted: length 12 gives -11052 and
                // length 16 gives 1. A block longer than needed is accepted, and with mask 0 one
                // of 4 bytes still gives 1 though nothing is taken from it.
                ASSERT_EQ(record.Read(), expected);
                if (expected < 0)
                    continue;
                // The values come from the block in order, 8 bytes each; the starting part
                // number, last, has 4.
                qsizetype at = 0;
                // Moves on only when a value is really taken, so the calls below must keep the
                // order of the block: uncompressed, compressed, offset. With mask 5 the
                // uncompressed size is at 0 and the offset at 8, with no gap for the compressed
                // size. If the block was not used, an escaped field keeps 0xFFFFFFFF, as a
                // positive 64-bit number.
                const auto next = [&](qint64 escaped, qint64 plain, bool isEscaped) {
                    if (!isEscaped || expected == 0)
                        return isEscaped ? escaped : plain;
                    const qint64 value = static_cast<qint64>(u64(data, at));
                    at += 8;
                    return value;
                };
                EXPECT_EQ(record.UncompressedSize(), next(0xFFFFFFFF, 7, mask & 1));
                EXPECT_EQ(record.CompressedSize(), next(0xFFFFFFFF, 6, mask & 2));
                EXPECT_EQ(record.RelOffLocalHdr(), next(0xFFFFFFFF, 5, mask & 4));
                // Relies on the three calls above having moved `at` past their values. The part
                // number is the low half of the value found there, which is 1.
                const int part = (mask & 8) && expected == 1 ? static_cast<int>(u32(data, at))
                                                             : ((mask & 8) ? 0xFFFF : 0);
                EXPECT_EQ(record.StartOnDisk(), part);
                owner.file.Close();
            }
        }
    }
}

TEST_F(HeaderRecord, ReadTakesEveryFieldAndTellsWhereAHeaderIsCut) {
    Central c;
    c.madeBy = 0x0314;
    c.needed = 0x0014;
    c.flag = 0x0808;
    c.method = 8;
    // The trailing slash is what makes this entry a folder, seen below in zsbDirOnly. HeaderName
    // keeps the slash as stored while FileName shows a backslash.
    c.name = "dir/";
    c.extra = extraBlock(0x5455, "12345");
    c.comment = "note";
    c.disk = 3;
    c.internal = 1;
    c.external = 0x41ED0010;
    c.offset = 1234;
    const QByteArray bytes = central(c);
    openBytes(bytes);
    TZAIRec record(owner);
    ASSERT_EQ(record.Read(), 0);
    EXPECT_EQ(record.VersionMadeBy(), 0x0314);
    EXPECT_EQ(record.VersionNeeded(), 0x0014);
    EXPECT_EQ(record.Flag(), 0x0808);
    EXPECT_EQ(record.CompressionMethod(), 8);
    EXPECT_EQ(record.DateTime(), 0x50210000u);
    EXPECT_EQ(record.CRC32(), 0x12345678u);
    EXPECT_EQ(record.CompressedSize(), 5);
    EXPECT_EQ(record.UncompressedSize(), 5);
    EXPECT_EQ(record.HeaderName(), "dir/");
    EXPECT_EQ(record.FileName(), QStringLiteral("dir\\"));
    EXPECT_EQ(record.ExtraField(), c.extra);
    EXPECT_EQ(record.ExtraData(0x5455), "12345");
    EXPECT_EQ(record.FileComment(), QStringLiteral("note"));
    EXPECT_EQ(record.StartOnDisk(), 3);
    EXPECT_EQ(record.IntFileAttrib(), 1);
    EXPECT_EQ(record.ExtFileAttrib(), 0x41ED0010u);
    EXPECT_EQ(record.RelOffLocalHdr(), 1234);
    // Only the low 16 bits are compared, and there zsbDirOnly must stand alone.
    EXPECT_EQ(record.StatusBits() & 0xFFFF, zsbDirOnly);
    owner.file.Close();

    // Each cut is one byte short of the end of a part: 45 of the 46 fixed bytes, 3 of the 4 name
    // bytes, 8 of the 9 extra bytes (4 of block header, 5 of data) and 3 of the 4 comment bytes.
    // The different codes show which part was incomplete.
    const struct {
        qsizetype length;
        int result;
    } cuts[] = {{45, -11013}, {46 + 3, -11017}, {46 + 4 + 8, -10201}, {46 + 4 + 9 + 3, -11022}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.length);
        openBytes(bytes.left(cut.length));
        TZAIRec cutRecord(owner);
        EXPECT_EQ(cutRecord.Read(), cut.result);
        owner.file.Close();
    }
    QByteArray wrong = bytes;
    // Turns the signature 50 4B 01 02 into 50 4B 01 03. The length is still right, so the result
    // is -11015 and not the -11013 of a header that is too short.
    wrong[3] = 3;
    openBytes(wrong);
    TZAIRec wrongRecord(owner);
    EXPECT_EQ(wrongRecord.Read(), -11015);
}

TEST_F(HeaderRecord, EncodingFollowsFlagBlockAndHost) {
    const QByteArray oemName = "caf\x82";  // é in CP437
    const QByteArray utf8Name = "caf\xC3\xA9";
    const QString cafe = QString::fromUtf8("café");
    // Bit 11 wins over the host, and a Unicode Path wins over the host only if its version is 1,
    // its CRC fits the stored name and its text is valid UTF-8; otherwise the host decides as if
    // the block were absent. DOS, OS/2 and NTFS 5.0 read byte 82 as CP437, while NTFS 3.0 takes E9
    // as é. A Unix name in UTF-8 is decoded as such but still reports zeoNone.
    const struct {
        const char* name;
        quint32 madeBy;
        quint32 flag;
        QByteArray stored;
        QByteArray extra;
        TZAEncodingOpts encoded;
        QString fileName;
    } rows[] = {
        {"bit 11 on an OEM host", 0x0014, 0x0800, utf8Name, {}, TZAEncodingOpts::zeoUTF8, cafe},
        {"DOS host", 0x0014, 0, oemName, {}, TZAEncodingOpts::zeoOEM, cafe},
        {"OS/2 host", 0x0614, 0, oemName, {}, TZAEncodingOpts::zeoOEM, cafe},
        {"NTFS 5.0", 0x0B32, 0, oemName, {}, TZAEncodingOpts::zeoOEM, cafe},
        {"NTFS 3.0", 0x0B1E, 0, "caf\xE9", {}, TZAEncodingOpts::zeoNone, cafe},
        {"Unix host with UTF-8 bytes", 0x0314, 0, utf8Name, {}, TZAEncodingOpts::zeoNone, cafe},
        {"valid Unicode Path", 0x0314, 0, "cafe", extraBlock(0x7075, unicodeData("cafe", utf8Name)),
         TZAEncodingOpts::zeoUPath, cafe},
        {"Unicode Path with a wrong CRC", 0x0014, 0, oemName,
         extraBlock(0x7075, unicodeData("other", utf8Name)), TZAEncodingOpts::zeoOEM, cafe},
        {"Unicode Path of version 2", 0x0314, 0, "cafe",
         extraBlock(0x7075, unicodeData("cafe", utf8Name, 2)), TZAEncodingOpts::zeoNone,
         QStringLiteral("cafe")},
        {"Unicode Path with invalid UTF-8", 0x0314, 0, "cafe",
         extraBlock(0x7075, unicodeData("cafe", "caf\xC3")), TZAEncodingOpts::zeoNone,
         QStringLiteral("cafe")},
        {"control code 0x1F is plain",
         0x0014,
         0,
         "a\x1F",
         {},
         TZAEncodingOpts::zeoOEM,
         QStringLiteral("a\x1F")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        openCentral(row.madeBy, row.flag, row.stored, row.extra);
        TZAIRec record(owner);
        ASSERT_GE(record.Read(), 0);
        EXPECT_EQ(record.Encoded(), row.encoded);
        EXPECT_EQ(record.FileName(), row.fileName);
        owner.file.Close();
    }
}

TEST_F(HeaderRecord, HashIsThatOfTheDecodedNameWhateverTheEncoding) {
    // The hash is taken before the name is ever decoded, as when a directory is loaded.
    const QByteArray upath = extraBlock(0x7075, unicodeData("cafe", "caf\xC3\xA9"));
    const struct {
        const char* name;
        quint32 flag;
        QByteArray stored;
        QByteArray extra;
    } rows[] = {
        {"ASCII with folders", 0, "dir/sub/File.txt", {}},
        {"ASCII with a Unicode Path", 0, "cafe", upath},
        {"ASCII flagged UTF-8 with a Unicode Path", 0x0800, "cafe", upath},
        {"extended bytes", 0, "dir/caf\x82", {}},
        {"UTF-8 bytes", 0x0800, "dir/caf\xC3\xA9", {}},
        {"empty", 0, "", {}},
    };
    for (const TZAEncodingOpts encoding :
         {TZAEncodingOpts::zeoAuto, TZAEncodingOpts::zeoNone, TZAEncodingOpts::zeoOEM,
          TZAEncodingOpts::zeoUTF8, TZAEncodingOpts::zeoUPath}) {
        // Set before the record is made, so that no name has been decoded under the previous
        // option.
        owner.encoding = encoding;
        for (const auto& row : rows) {
            SCOPED_TRACE(QStringLiteral("%1, encoding %2")
                             .arg(QLatin1String(row.name))
                             .arg(static_cast<int>(encoding))
                             .toStdString());
            openCentral(0x0314, row.flag, row.stored, row.extra);
            TZAIRec record(owner);
            ASSERT_GE(record.Read(), 0);
            // Kept in a statement of its own: inside one EXPECT_EQ the order of the two calls is
            // not fixed, and FileName could decode the name before Hash runs.
            const quint32 hash = record.Hash();
            EXPECT_EQ(hash, NameHash(record.FileName()));
            owner.file.Close();
        }
    }
}

TEST_F(HeaderRecord, ForgettingTheDecodedNameReadsItUnderTheEncodingNowSet) {
    owner.encoding = TZAEncodingOpts::zeoOEM;
    openCentral(0x0314, 0, "caf\xC3\xA9", {});
    TZAIRec record(owner);
    ASSERT_GE(record.Read(), 0);
    // Under OEM the bytes C3 A9 read as two characters, and this call makes the record keep that
    // text.
    const QString oem = record.FileName();
    EXPECT_EQ(record.Hash(), NameHash(oem));
    owner.encoding = TZAEncodingOpts::zeoUTF8;
    // A change of the owner's encoding does not reach a name already decoded; only
    // ForgetDecodedName makes the record decode again.
    EXPECT_EQ(record.FileName(), oem);
    record.ForgetDecodedName();
    EXPECT_EQ(record.FileName(), QString::fromUtf8("caf\u00e9"));
    // The hash must follow the newly decoded name, or lookups by hash would still go by the OEM
    // text.
    EXPECT_EQ(record.Hash(), NameHash(record.FileName()));
    // Forgetting is no edit: the record is not marked as changed and the stored bytes stay as they
    // were.
    EXPECT_FALSE(record.TestStatusBit(zsbDirty));
    EXPECT_EQ(record.HeaderName(), QByteArray("caf\xC3\xA9"));
}

TEST_F(HeaderRecord, ANewCommentOrEncodingKeepsTheNameAsItReads) {
    // Names other tools store that a new name could not hold: the header form's escapes are for
    // new names only.
    const QByteArray upath = extraBlock(0x7075, unicodeData("na\x8Bve.txt", "na\xC3\xAFve.up\x0F"));
    const struct {
        QByteArray stored;
        QByteArray extra;
        QString name;
    } rows[] = {
        {"what?.txt", {}, QStringLiteral("what?.txt")},
        {"a:b*c|d", {}, QStringLiteral("a:b*c|d")},
        {"dir/it's", {}, QStringLiteral("dir\\it's")},
        {"tab\there", {}, QStringLiteral("tab\there")},
        {"back\\slash.txt", {}, QStringLiteral("back\\slash.txt")},
        {"dir/back\\slash", {}, QStringLiteral("dir\\back\\slash")},
        {"na\x8Bve.txt", upath, QString::fromUtf8("na\u00efve.up\x0F")},
    };
    // Both changes leave the name alone on purpose. Each is tried on a newly read record, so one
    // cannot hide the effect of the other.
    const std::function<int(TZAIRec&)> changes[] = {
        [](TZAIRec& record) { return record.SetFileComment(QStringLiteral("note")); },
        [](TZAIRec& record) { return record.ReEncode(); },
    };
    for (const auto& row : rows) {
        for (const auto& change : changes) {
            SCOPED_TRACE(row.stored.toStdString());
            openCentral(0x0314, 0, row.stored, row.extra);
            TZAIRec record(owner);
            ASSERT_GE(record.Read(), 0);
            // Checked before the change as well, so that a failure after it can be put down to the
            // change.
            ASSERT_EQ(record.FileName(), row.name);
            ASSERT_EQ(change(record), 0);
            EXPECT_EQ(record.FileName(), row.name);
            // Without a block the stored bytes must stay identical too. The row with a Unicode
            // Path is compared by its decoded name only.
            if (row.extra.isEmpty()) {
                EXPECT_EQ(record.HeaderName(), row.stored);
            }
            owner.file.Close();
        }
    }

    openCentral(0x0314, 0, "a.txt", {});
    TZAIRec record(owner);
    ASSERT_GE(record.Read(), 0);
    // The contrast to the rows above: a name that is set anew does go through the escapes, and the
    // apostrophe, code 27 in hex, becomes #$27.
    ASSERT_EQ(record.SetFileName(QStringLiteral("it's")), 0);
    EXPECT_EQ(record.FileName(), QStringLiteral("it#$27s"));
}

TEST_F(HeaderRecord, SetExtraDataPutsTheBlockFirstInPlaceOfItsOldOne) {
    const QByteArray cafe = extraBlock(0xCAFE, "abc");
    const QByteArray beef = extraBlock(0xBEEF, "xy");
    // The old block is taken out and the new one put in front, so setting BEEF in CAFE, BEEF gives
    // BEEF, CAFE. Empty data removes the block, and removing one that is absent still succeeds.
    // The long block would take 65530 + 4 bytes, which fits alone, but with the 7 bytes of the
    // CAFE block the field would be 65541, over the 65535 its length can express.
    const struct {
        const char* name;
        QByteArray field;
        quint16 tag;
        QByteArray data;
        bool set;
        QByteArray expected;
    } rows[] = {
        {"replaced", cafe + beef, 0xBEEF, "z", true, extraBlock(0xBEEF, "z") + cafe},
        {"added", cafe, 0xBEEF, "z", true, extraBlock(0xBEEF, "z") + cafe},
        {"removed", cafe + beef, 0xCAFE, {}, true, beef},
        {"absent and removed", cafe, 0xBEEF, {}, true, cafe},
        {"too long", cafe, 0xBEEF, QByteArray(65530, 'x'), false, cafe},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        openCentral(0x0314, 0, "a.txt", row.field);
        TZAIRec record(owner);
        ASSERT_GE(record.Read(), 0);
        EXPECT_EQ(record.SetExtraData(row.tag, row.data), row.set);
        // Also checked when the call is refused: the field must then be unchanged, not half
        // rewritten.
        EXPECT_EQ(record.ExtraField(), row.expected);
        owner.file.Close();
    }
}

TEST_F(HeaderRecord, UnicodeBlocksCountOnlyWithRoomForText) {
    // Data sizes 0 to 6 of a Unicode Path block; only 6 bytes (version, CRC, one character)
    // with version 1 and the right CRC give a name.
    for (int size = 0; size <= 6; ++size) {
        for (const int variant : {0, 1, 2}) {
            SCOPED_TRACE(QStringLiteral("size %1 variant %2").arg(size).arg(variant).toStdString());
            // Variant 0 is correct, 1 has the CRC of another name and 2 has the wrong version. At
            // size 5 version and CRC are whole but no text follows.
            QByteArray data = unicodeData(variant == 1 ? "x" : "b", "Z", variant == 2 ? 2 : 1);
            data.truncate(size);
            Central c;
            c.madeBy = 0x0314;
            c.name = "b";
            c.comment = "b";
            // One set of data serves both blocks because name and comment are both "b" and so have
            // the same CRC.
            c.extra = extraBlock(0x7075, data) + extraBlock(0x6375, data);
            openBytes(central(c));
            TZAIRec record(owner);
            ASSERT_GE(record.Read(), 0);
            const bool counts = size == 6 && variant == 0;
            EXPECT_EQ(record.Encoded(),
                      counts ? TZAEncodingOpts::zeoUPath : TZAEncodingOpts::zeoNone);
            EXPECT_EQ(record.FileName(), counts ? QStringLiteral("Z") : QStringLiteral("b"));
            EXPECT_EQ(record.FileComment(), counts ? QStringLiteral("Z") : QStringLiteral("b"));
            owner.file.Close();
        }
    }
}

TEST_F(HeaderRecord, LocalHeaderMustMatchTheCentralName) {
    const QByteArray good = localHeader("a.txt", "hello");
    QByteArray badSignature = good;
    // Changes the third signature byte, leaving the name and lengths correct.
    badSignature[2] = 9;
    // A local header has 30 fixed bytes before its name, so 20 cuts into these and 32 leaves 2 of
    // the 5 name bytes. "a.txt2" starts with the right name, so it is refused only if the length
    // is compared too.
    const struct {
        const char* name;
        QByteArray file;
        int result;
    } rows[] = {
        {"matching", good, 0},
        {"wrong signature", badSignature, -11012},
        {"other name", localHeader("b.txt", "hello"), -11012},
        {"longer name", localHeader("a.txt2", "hello"), -11012},
        {"cut in the fixed part", good.left(20), -11012},
        {"cut in the name", good.left(32), -11012},
        {"offset beyond the file", QByteArray(), -11012},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The central record first, the local header it points at after it.
        Central c;
        // 51 is the size of the central header, 46 + 5, and so where the local one begins. In the
        // last row the file ends at 51, and 1000 points past it.
        c.offset = row.file.isEmpty() ? 1000 : 51;
        openBytes(central(c) + row.file);
        TZAIRec record(owner);
        ASSERT_EQ(record.Read(), 0);
        EXPECT_EQ(record.CheckLocalHeader(), row.result);
        // A mismatch leaves exactly one trace with the owner and a match none. The owner is shared
        // by the rows, so the list is cleared before the next.
        EXPECT_EQ(owner.traces.size(), row.result == 0 ? 0 : 1);
        owner.traces.clear();
        owner.file.Close();
    }
    // The last row has closed the owner's file, so this record gets the code for a file that is
    // not open, distinct from the -11012 of a bad local header.
    TZAIRec closed(owner);
    EXPECT_EQ(closed.CheckLocalHeader(), -11002);
}

}  // namespace
