// Sets made by `zip -s` opened through any of their names, in both numberings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/interop/SpanSets.h"
#include "zip/archive/ZipFile.h"

namespace {

using namespace zip;
using testing_support::copyToNumberedNames;
using testing_support::haveZipTool;
using testing_support::makeZipSet;
using testing_support::WorkerArchiver;

// The order is that in which the sources are handed to zip; expectWholeSet compares without
// sorting.
const QStringList kEntries = {"noise.bin", "docs/lines.txt", "small.txt"};

// SetUp makes a new set for every test, so the tests are free to rename, delete and overwrite
// parts.
class SpanRead : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveZipTool())
            GTEST_SKIP() << "zip is not installed";
        ASSERT_TRUE(makeZipSet(QDir(dir.path()), "backup.zip"));
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Lists plain files, so the sources in the top folder go as well while the docs folder stays.
    void removeAllBut(const QStringList& keep) {
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            if (!keep.contains(name))
                QFile::remove(path(name));
    }
    // The open result of an archive object given `name`, and its numbering.
    std::pair<int, int> open(const QString& name) {
        // The archive object works through the worker of the member `zip`, so a test can change
        // that component's options and call this again to see their effect.
        TZAZipFile archive(zip.worker());
        archive.SetFileName(path(name));
        const int result = archive.OpenZip(false, false);
        return {result, archive.NumberingStyle()};
    }
    void expectWholeSet(WorkerArchiver& opened, bool compat) {
        ASSERT_EQ(opened.Count(), kEntries.size());
        QStringList names;
        // Separators are made uniform first, so the check holds whichever slash the component
        // reports.
        for (int index = 0; index < opened.Count(); ++index)
            names << opened.DirEntry(index)->FileName().replace('\\', '/');
        EXPECT_EQ(names, kEntries);
        EXPECT_TRUE(opened.IsSpanned());
        EXPECT_TRUE(opened.WriteOptions().contains(TZAWriteOptsEnum::zwoDiskSpan));
        // `compat` stands for numbered extensions (.z01, .z02) and its absence for numbered names
        // (001.zip, 002.zip).
        EXPECT_EQ(opened.SpanOptions().contains(TZASpanOptsEnum::spCompatName), compat);
        TZAZipFile& archive = opened.worker().CentralDir().Archive();
        // Reading each local header forces the right part to be found. noise.bin is 150000 random
        // bytes, more than two 64 KiB parts (131072), so the entries after it begin in the third
        // part or later.
        for (int index = 0; index < archive.EntryCount(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(archive.Entry(index)->CheckLocalHeader(), 0);
        }
    }

    QTemporaryDir dir;
    WorkerArchiver zip;
};

TEST_F(SpanRead, ASetWithNumberedExtensionsOpensThroughItsLastPart) {
    WorkerArchiver opened;
    opened.SetZipFileName(path("backup.zip"));
    expectWholeSet(opened, true);
    EXPECT_GE(opened.worker().CentralDir().Archive().NumberOfParts(), 4);
}

TEST_F(SpanRead, PartsWrittenInCapitalsOpenThroughTheNameGiven) {
    // The list is complete before the first rename. It covers the .z01 parts and backup.zip
    // itself, so the whole set changes case together.
    for (const QString& name : QDir(dir.path()).entryList({"backup.z*"}))
        ASSERT_TRUE(QFile::rename(path(name), path(name.toUpper())));
    WorkerArchiver opened;
    opened.SetZipFileName(path("BACKUP.ZIP"));
    expectWholeSet(opened, true);
}

TEST_F(SpanRead, ANumberedSetOpensThroughAMissingPlainName) {
    const int parts = copyToNumberedNames(QDir(dir.path()), "backup");
    // The pattern needs a 0 after the base name, which drops backup.zip and the .z01 parts and
    // leaves the numbered copies alone.
    removeAllBut(QDir(dir.path()).entryList({"backup0*.zip"}));
    // Neither name exists as a file; the parts have to be found from the base name, with or
    // without the extension.
    for (const char* name : {"backup.zip", "backup"}) {
        SCOPED_TRACE(name);
        WorkerArchiver opened;
        opened.SetZipFileName(path(name));
        expectWholeSet(opened, false);
        EXPECT_EQ(opened.worker().CentralDir().Archive().NumberOfParts(), parts);
        EXPECT_EQ(opened.worker().CentralDir().Archive().NumberingStyle(), 2);
    }
}

TEST_F(SpanRead, ANumberedPartOfAnotherTimeEndsTheSearch) {
    copyToNumberedNames(QDir(dir.path()), "backup");
    removeAllBut(QDir(dir.path()).entryList({"backup0*.zip"}));
    // copyToNumberedNames gave all parts the time of the first. Moving the second back three days
    // makes it look like a part of another set, and the open must then fail as if input were
    // missing.
    QFile second(path("backup002.zip"));
    ASSERT_TRUE(second.open(QIODevice::ReadWrite));
    second.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    second.close();
    EXPECT_EQ(open("backup.zip").first, -kZipIdInputMissing);
    zip.SetSpanOptions({TZASpanOptsEnum::spAnyTime});
    // open() goes straight to the worker, so the test calls StartUp itself between changing the
    // option and opening again.
    zip.worker().StartUp();
    EXPECT_EQ(open("backup.zip"), std::make_pair(0, 2));
}

// Only a first part that starts as one, with the spanning marker, makes the numbering style of
// names; anything else under that name leaves the set numbered by extensions.
TEST_F(SpanRead, TheNumberingOfNamesNeedsARealFirstPart) {
    const int parts = copyToNumberedNames(QDir(dir.path()), "backup");
    const QString last = QString::asprintf("backup%03d.zip", parts);
    TZAZipFile archive(zip.worker());
    // The existing last part is named directly here, so no search for it is needed and the style
    // depends on what backup001.zip holds.
    archive.SetFileName(path(last));
    ASSERT_GE(archive.OpenZip(true, true), 0);
    EXPECT_EQ(archive.NumberingStyle(), 2);

    QFile first(path("backup001.zip"));
    ASSERT_TRUE(first.open(QIODevice::ReadWrite));
    // Opening for read and write does not truncate: the 16 bytes replace the start, including the
    // 4-byte marker, while the length and the rest of the part stay.
    first.write("not a first part");
    first.close();
    TZAZipFile other(zip.worker());
    other.SetFileName(path(last));
    ASSERT_GE(other.OpenZip(true, true), 0);
    EXPECT_EQ(other.NumberingStyle(), 3);
}

// A numbered search that finds its last part beside a part numbered by extension takes the
// search's own reading of the end record and leaves the file closed.
TEST_F(SpanRead, ANumberedSetWithAnExtensionPartBesideItStopsAfterTheSearch) {
    const int parts = copyToNumberedNames(QDir(dir.path()), "backup");
    removeAllBut(QDir(dir.path()).entryList({"backup0*.zip"}));
    const QString last = QString::asprintf("backup%03d", parts);
    // The order matters: the copy made in the second round stays in the folder, so the round
    // without it has to come first.
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside);
        if (beside) {
            // With four parts, for example, backup004.zip is copied to backup004.z01.
            ASSERT_TRUE(QFile::copy(path(last + ".zip"), path(last + ".z01")));
        }
        TZAZipFile archive(zip.worker());
        archive.SetFileName(path("backup.zip"));
        EXPECT_EQ(archive.OpenZip(true, true), 0);
        // A successful search replaces the name that was given with that of the last part it
        // found.
        EXPECT_EQ(archive.FileName(), path(last + ".zip"));
        EXPECT_EQ(archive.NumberingStyle(), 2);
        EXPECT_EQ(archive.IsOpen(), !beside);
        EXPECT_EQ(archive.NumberOfParts(), parts);
    }
}

TEST_F(SpanRead, ASetWithoutItsLastPartEndsWithoutLooping) {
    copyToNumberedNames(QDir(dir.path()), "backup");
    struct Row {
        QStringList keep;
        const char* name;
        int result;
        int style;
    };
    // The given name decides the failure: with the same single part left, "backup" ends as not an
    // archive, but "backup.zip" as missing input. With no files at all, "backup" is missing input
    // too.
    const Row rows[] = {
        {{"backup001.zip"}, "backup", -kZipIdNotAnArchive, 0},
        {{"backup001.zip", "backup002.zip"}, "backup", -kZipIdNotAnArchive, 0},
        {{"backup.z01", "backup.zip"}, "backup", -kZipIdNotAnArchive, 0},
        {{"backup001.zip"}, "backup.zip", -kZipIdInputMissing, 0},
        {{}, "backup", -kZipIdInputMissing, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keep.join(' ').toStdString());
        // Each row gets an empty folder, so the parts of other rows or the complete set cannot be
        // found by accident.
        QTemporaryDir other;
        for (const QString& name : row.keep)
            ASSERT_TRUE(QFile::copy(path(name), QDir(other.path()).filePath(name)));
        TZAZipFile archive(zip.worker());
        archive.SetFileName(QDir(other.path()).filePath(row.name));
        EXPECT_EQ(archive.OpenZip(false, false), row.result);
        // After a failed open no file name may remain, neither the one given nor a part tried on
        // the way.
        EXPECT_EQ(archive.FileName(), QString());
    }
}

}  // namespace
