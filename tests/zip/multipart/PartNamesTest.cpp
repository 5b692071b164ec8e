// How the parts of a set are named and found beside each other.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "zip/archive/WorkFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/multipart/PartNames.h"

namespace {

using namespace zip;

// `disk` counts from 0, so disk 41 is named 042. `parts` is the total, or 0 where no part is to be
// named as the last.
struct NameRow {
    const char* name;
    int disk;
    int parts;
    bool strip;
    bool compat;
    const char* expected;
};

TEST(PartNames, NameEveryPartInBothStyles) {
    // With `strip` a number already in the name is dropped first; without it backup001 becomes
    // backup001002. The dot in the folder v1.2 is not taken for an extension. In the compat style
    // numbers have at least two digits, and only the last of a known total gets .zip: disk 9 is
    // .z10 with total 0 but .zip with total 10.
    const NameRow rows[] = {
        {"d/backup.zip", 0, 0, false, false, "d/backup001.zip"},
        {"d/backup.zip", 41, 0, false, false, "d/backup042.zip"},
        {"d/backup001.zip", 1, 0, true, false, "d/backup002.zip"},
        {"d/backup001.zip", 1, 0, false, false, "d/backup001002.zip"},
        {"d/v1.2/backup", 2, 0, false, false, "d/v1.2/backup003"},
        {"d/backup.zip", 0, 3, false, true, "d/backup.z01"},
        {"d/backup.zip", 8, 0, false, true, "d/backup.z09"},
        {"d/backup.zip", 9, 0, false, true, "d/backup.z10"},
        {"d/backup.zip", 99, 0, false, true, "d/backup.z100"},
        {"d/BACKUP.ZIP", 2, 3, false, true, "d/BACKUP.zip"},
        {"d/backup.z01", 9, 10, false, true, "d/backup.zip"},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(PartName(row.name, row.disk, row.parts, row.strip, row.compat), row.expected);
    }
}

TEST(PartNames, StopBeforeTheThousandthPartInEveryStyle) {
    // NumberedName takes the number itself, CompatName the disk counted from 0, so 999 and 998
    // both name part 999.
    EXPECT_EQ(NumberedName("b.zip", 999, false), "b999.zip");
    EXPECT_EQ(CompatName("b.zip", 998, false), "b.z999");
    for (const bool compat : {false, true}) {
        SCOPED_TRACE(compat);
        // Disk 999 would be part 1000. Returning any name reaches ADD_FAILURE, so a missing
        // exception cannot pass unnoticed.
        try {
            PartName("b.zip", 999, 0, false, compat);
            ADD_FAILURE() << "part 1000 was named";
        } catch (const EZipArchiver& e) {
            EXPECT_EQ(e.id(), kZipIdTooManyParts);
        }
    }
}

// StripPartNumber keeps folder and extension and drops the digits; PartBase does the reverse.
TEST(PartNames, StripAndBaseTakeOnlyTheFileName) {
    EXPECT_EQ(StripPartNumber("d.1/backup003.zip"), "d.1/backup.zip");
    EXPECT_EQ(PartBase("d.1/backup003.zip"), "backup003");
    EXPECT_EQ(PartBase("d.1/backup"), "backup");
}

class PartFolder : public ::testing::Test {
protected:
    // Returns the path built with filePath, so a test can compare it directly with what a lookup
    // gives. The file closes on return, which puts the bytes on disk.
    QString make(const QString& name, const QByteArray& bytes = "x") {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QTemporaryDir dir;
};

TEST_F(PartFolder, AMissingNameIsFoundInAnotherCaseOnly) {
    const QString written = make("BACKUP.Z01");
    EXPECT_EQ(ExistingName(dir.filePath("backup.z01")), written);
    EXPECT_EQ(ExistingName(written), written);
    EXPECT_EQ(ExistingName(dir.filePath("backup.z02")), QString());
}

TEST_F(PartFolder, FindPartCountsHighestFirstAndPassesOverTriedNames) {
    for (const char* name : {"backup001.zip", "backup003.zip", "backup002.zip", "backupx.zip",
                             "backup.z01", "backup.zip", "backup.z02", "other.z09"})
        make(name);
    const QString base = dir.filePath("backup");
    int count = 0;
    EXPECT_EQ(FindPart(base, false, {}, count), "backup003.zip");
    // backupx.zip has no number and backup.zip belongs to the other style, so neither counts.
    EXPECT_EQ(count, 3);
    // Tried names are passed as full paths, while the name found comes back without its folder.
    EXPECT_EQ(FindPart(base, false, {dir.filePath("backup003.zip")}, count), "backup002.zip");
    // In the compat style the .zip is the last part, so it ranks above every .zNN and is reported
    // with the count 99999. Once it has been tried, the highest .zNN follows.
    EXPECT_EQ(FindPart(base, true, {}, count), "backup.zip");
    EXPECT_EQ(count, 99999);
    EXPECT_EQ(FindPart(base, true, {dir.filePath("backup.zip")}, count), "backup.z02");
    EXPECT_EQ(FindPart(dir.filePath("none"), true, {}, count), QString());
    // A search without a match resets the count rather than leaving the earlier value.
    EXPECT_EQ(count, 0);
}

TEST_F(PartFolder, AFirstPartBeginsWithTheMarkerAndALocalHeader) {
    // 8 + 27 = 35 bytes pass and 8 + 26 = 34 do not: behind the 4-byte marker and the 30 fixed
    // bytes of a local header at least one more byte is required. plain.zip is long enough and is
    // refused for its missing marker alone.
    const QByteArray head = QByteArray::fromHex("504b0708504b0304");
    EXPECT_TRUE(IsFirstPart(make("a001.zip", head + QByteArray(27, '\0'))));
    EXPECT_FALSE(IsFirstPart(make("short.zip", head + QByteArray(26, '\0'))));
    EXPECT_FALSE(
        IsFirstPart(make("plain.zip", QByteArray::fromHex("504b0304") + QByteArray(40, 0))));
    EXPECT_FALSE(IsFirstPart(dir.filePath("missing.zip")));
}

}  // namespace
