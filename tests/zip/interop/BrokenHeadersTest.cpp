// The component on the broken records the fixture script assembles: each fault is reported by
// the message of where the record breaks, and nothing is read beyond the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/zip/RecordOwnerDouble.h"
#include "zip/archive/EndOfCentral.h"
#include "zip/archive/HeaderRecord.h"

namespace {

using namespace zip;
using testing_support::RecordOwnerDouble;

QString fixture(const char* name) {
    return QDir(qEnvironmentVariable("VELMOR_ZIP_FIXTURES")).filePath(QString::fromLatin1(name));
}

// An unset folder variable is ruled out first, because fixture() would then give a bare relative
// name and look in the current directory. The one file stands for the whole set.
bool fixturesMade() {
    return !qEnvironmentVariableIsEmpty("VELMOR_ZIP_FIXTURES") &&
           QFile::exists(fixture("central_bad_signature.bin"));
}

TEST(BrokenHeaders, ACentralHeaderReportsWhereItBreaks) {
    if (!fixturesMade())
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    const struct {
        const char* file;
        int result;
    } rows[] = {
        {"central_cut_in_fixed_part.bin", -11013}, {"central_cut_in_name.bin", -11017},
        {"central_cut_in_extra.bin", -10201},      {"central_cut_in_comment.bin", -11022},
        {"central_bad_signature.bin", -11015},     {"central_zip64_short.bin", -11052},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        RecordOwnerDouble owner;
        owner.file.SetFileName(fixture(row.file));
        // No CheckEOC or Seek comes before Read here: the header is taken from where Open leaves
        // the file, so these .bin fixtures hold a central header on its own, not a whole archive.
        ASSERT_TRUE(owner.file.Open(0));
        TZAIRec record(owner);
        EXPECT_EQ(record.Read(), row.result);
    }
}

TEST(BrokenHeaders, AUnicodePathBlockCountsOnlyWithRoomForAName) {
    if (!fixturesMade())
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    RecordOwnerDouble owner;
    owner.file.SetFileName(fixture("unicode_tiny_blocks.zip"));
    ASSERT_GE(owner.file.CheckEOC(false), 0);
    ASSERT_EQ(owner.file.TotalEntries, 7);
    ASSERT_EQ(owner.file.Seek(owner.file.CentralOffset, 0), owner.file.CentralOffset);
    // Entry number `size` carries a block of that many bytes. A Unicode Path block starts with a
    // version byte and a four-byte CRC, so 5 bytes leave no name and 6 leave exactly one
    // character, the "Z" expected below.
    for (int size = 0; size < 7; ++size) {
        SCOPED_TRACE(size);
        TZAIRec record(owner);
        // Each Read goes on from where the last one stopped, with no Seek between. A failure
        // therefore has to end the test, or every later size would be checked against the wrong
        // header.
        ASSERT_GE(record.Read(), 0);
        const bool counts = size == 6;
        // Without the block, a name from an MS-DOS host reads as OEM text.
        EXPECT_EQ(record.Encoded(), counts ? TZAEncodingOpts::zeoUPath : TZAEncodingOpts::zeoOEM);
        EXPECT_EQ(record.FileName(),
                  counts ? QStringLiteral("Z") : QStringLiteral("tiny%1.txt").arg(size));
    }
}

TEST(BrokenHeaders, ALocalHeaderNamingAnotherFileIsRefused) {
    if (!fixturesMade())
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    RecordOwnerDouble owner;
    owner.file.SetFileName(fixture("local_other_name.zip"));
    ASSERT_GE(owner.file.CheckEOC(false), 0);
    ASSERT_EQ(owner.file.Seek(owner.file.CentralOffset, 0), owner.file.CentralOffset);
    TZAIRec record(owner);
    ASSERT_EQ(record.Read(), 0);
    // The central header alone reads without fault, as the 0 above shows; the mismatch appears
    // only when it is compared with the local header.
    EXPECT_EQ(record.CheckLocalHeader(), -11012);
}

TEST(BrokenHeaders, AnEndRecordWithStrayOrMissingCommentBytes) {
    if (!fixturesMade())
        GTEST_SKIP() << "python3 is missing: no fixtures were made";
    // Both faults leave the archive usable: the comment and the single entry are read in either
    // case, and only the stray bytes change the result.
    const struct {
        const char* file;
        int result;
        QByteArray comment;
        // How far the trailing bytes are cut off the archive's logical size.
        qint64 cutOff;
    } rows[] = {
        {"end_trailing_bytes.zip", eocBadComment, "hello", 10},
        {"end_comment_cut.zip", 0, "short", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        RecordOwnerDouble owner;
        owner.file.SetFileName(fixture(row.file));
        EXPECT_EQ(owner.file.CheckEOC(false), row.result);
        EXPECT_EQ(owner.file.ZipComment(), row.comment);
        // The logical size is measured against the size on disk: 10 bytes less with the trailing
        // bytes, and equal to it when the comment is cut.
        EXPECT_EQ(owner.file.FileSize(), QFileInfo(fixture(row.file)).size() - row.cutOff);
        EXPECT_EQ(owner.file.TotalEntries, 1);
    }
}

}  // namespace
