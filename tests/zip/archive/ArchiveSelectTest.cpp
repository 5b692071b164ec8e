// Selecting and finding the entries of a loaded archive.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/zip/StoredArchive.h"
#include "tests/zip/core/CoreFixture.h"
#include "zip/archive/ZipFile.h"

namespace {

using namespace zip;
using testing_support::CoreOwner;
using testing_support::ScriptedOperation;
using namespace testing_support::zipbytes;

// Loads an archive from disk and closes its file again, so the tests work on the entries in
// memory.
class ArchiveSelect : public ::testing::Test {
protected:
    // Loads the members; folders passed over when `skipFolders`.
    void load(const std::vector<Member>& members, bool skipFolders = true) {
        // Set before StartUp, and tests that change other settings likewise do so before they call
        // load.
        owner.settings.useDirOnlyEntries = !skipFolders;
        core.StartUp();
        const QString path = dir.filePath("a.zip");
        ASSERT_TRUE(writeFile(path, storedArchive(members)));
        // Replaces the archive of an earlier load, so a test may load several times but must not
        // keep entry pointers across it.
        archive = std::make_unique<TZAZipFile>(core);
        archive->SetFileName(path);
        ASSERT_EQ(archive->OpenZip(false, false), 0);
        archive->Close();
    }
    // Names come in archive order and repeat for equal names, so a duplicate selected by mistake
    // shows up.
    QStringList selected() const {
        QStringList names;
        for (int i = 0; i < archive->EntryCount(); ++i) {
            if (archive->Entry(i)->TestStatusBit(zsbSelected))
                names << archive->Entry(i)->FileName();
        }
        return names;
    }

    QTemporaryDir dir;
    CoreOwner owner;
    ScriptedOperation core{owner};
    std::unique_ptr<TZAZipFile> archive;
};

// The tests address these by index: 0 and 4 share a name, 1 is a folder, 2 and 3 lie in it, and 5
// is the last. The archive reports the names with backslashes.
const std::vector<Member> kMembers = {{"a.txt", "1"},         {"docs/", ""},
                                      {"docs/b.txt", "2"},    {"docs/c.bin", "3"},
                                      {"a.txt", "duplicate"}, {"dir/file.txt", "4"}};

// `count` is the number SelectSpec returns, and `names` the entries selected afterwards.
struct SpecRow {
    const char* spec;
    int count;
    QStringList names;
};

// An empty spec selects as much as "*", and "*.*" also takes the folder, which has no dot. In
// "*.bin|a.txt" the name is one part of a list and matches both a.txt entries, giving 3 with
// docs\c.bin, where the plain name gives 1.
TEST_F(ArchiveSelect, SelectSpec) {
    load(kMembers);
    const SpecRow rows[] = {
        {"", 6, {"a.txt", "docs\\", "docs\\b.txt", "docs\\c.bin", "a.txt", "dir\\file.txt"}},
        {"*", 6, {"a.txt", "docs\\", "docs\\b.txt", "docs\\c.bin", "a.txt", "dir\\file.txt"}},
        {"*.*", 6, {"a.txt", "docs\\", "docs\\b.txt", "docs\\c.bin", "a.txt", "dir\\file.txt"}},
        {"*.txt", 4, {"a.txt", "docs\\b.txt", "a.txt", "dir\\file.txt"}},
        // A plain name selects its first match only.
        {"a.txt", 1, {"a.txt"}},
        {"dir/file.txt", 1, {"dir\\file.txt"}},
        {"*.bin|a.txt", 3, {"a.txt", "docs\\c.bin", "a.txt"}},
        {"none", 0, {}},
    };
    for (const SpecRow& row : rows) {
        SCOPED_TRACE(row.spec);
        // SelectSpec adds to what is selected already, so each row starts from nothing.
        archive->UnselectAll();
        EXPECT_EQ(archive->SelectSpec(row.spec, 1), row.count);
        EXPECT_EQ(selected(), row.names);
    }
    EXPECT_FALSE(archive->Entry(4)->TestStatusBit(zsbSelected));
}

TEST_F(ArchiveSelect, AToggleTwiceRestoresTheEntry) {
    load(kMembers);
    archive->SelectSpec("docs/b.txt", 1);
    // Mode 2 flips each match: docs\b.txt goes off and the other three text files come on. The
    // second pass flips the same four back.
    archive->SelectSpec("*.txt", 2);
    EXPECT_EQ(selected(), QStringList({"a.txt", "a.txt", "dir\\file.txt"}));
    archive->SelectSpec("*.txt", 2);
    EXPECT_EQ(selected(), QStringList({"docs\\b.txt"}));
}

TEST_F(ArchiveSelect, SelectSpecExceptPassesOverExcludedAndEmptiesTheText) {
    load(kMembers);
    archive->Entry(0)->SelectionText = "old";
    archive->Entry(2)->SelectionText = "old";
    // Of the four text files docs\b.txt is excluded, which leaves 3. The excluded entry keeps its
    // old SelectionText, while a selected one has it emptied.
    EXPECT_EQ(archive->SelectSpecExcept("*.txt", "docs\\*", 1), 3);
    EXPECT_EQ(selected(), QStringList({"a.txt", "a.txt", "dir\\file.txt"}));
    EXPECT_TRUE(archive->Entry(0)->SelectionText.isEmpty());
    EXPECT_EQ(archive->Entry(2)->SelectionText, "old");
}

TEST_F(ArchiveSelect, SelectFilesJoinsExcludesAndListsWhatSelectedNothing) {
    owner.settings.verbose = true;
    load(kMembers);
    QStringList skipped;
    // "*.bin" selects one entry and "a.txt" its first match, which makes 2. "none" matches nothing
    // and lands in `skipped`.
    EXPECT_EQ(archive->SelectFiles({"*.bin", "none", "a.txt"}, {"x*", "*.zip"}, &skipped), 2);
    EXPECT_EQ(skipped, QStringList({"none"}));
    EXPECT_TRUE(core.calls.isEmpty());
    EXPECT_EQ(selected(), QStringList({"a.txt", "docs\\c.bin"}));
    // A spec covering every entry ends the loop.
    skipped.clear();
    // "*" covers all six entries, so "none" is not tried and is not listed as skipped.
    EXPECT_EQ(archive->SelectFiles({"*", "none"}, {}, &skipped), 6);
    EXPECT_TRUE(skipped.isEmpty());
    // An empty list selects nothing, unlike an empty spec given to SelectSpec.
    EXPECT_EQ(archive->SelectFiles({}, {}, &skipped), 0);
}

TEST_F(ArchiveSelect, SkippedSpecsAreTracedWhenVerbose) {
    QStringList lines;
    owner.events.OnMessage = [&](TCustomZipArchiver*, int, const QString& text) { lines << text; };
    for (bool verbose : {false, true}) {
        owner.settings.verbose = verbose;
        load(kMembers);
        // Drops what loading reported, so that the lines come from the selection alone.
        lines.clear();
        archive->SelectFiles({"none"}, {}, nullptr);
        EXPECT_EQ(lines.contains("Trace: Skipped filespec none"), verbose);
    }
}

// An index of -1 asks the hash and is left as it is. Any other start walks the entries after it,
// moves the index to the match, and sets it to kNotFound when there is none.
TEST_F(ArchiveSelect, FindEntryByHashAndByWalk) {
    load(kMembers);
    int index = -1;
    // The hash holds the first of two equal names.
    EXPECT_EQ(archive->FindEntry("a.txt", index), archive->Entry(0));
    EXPECT_EQ(index, -1);
    index = 0;
    // The walk starts behind entry 0, so it reaches the second a.txt.
    EXPECT_EQ(archive->FindEntry("a.txt", index), archive->Entry(4));
    EXPECT_EQ(index, 4);
    index = 0;
    EXPECT_EQ(archive->FindEntry("dir/file.txt", index), archive->Entry(5));
    index = -1;
    EXPECT_EQ(archive->FindEntry("dir/file.txt", index), archive->Entry(5));
    index = 0;
    EXPECT_EQ(archive->FindEntry("nothing", index), nullptr);
    EXPECT_EQ(index, kNotFound);
    index = 0;
    EXPECT_EQ(archive->FindEntry("", index), nullptr);
    // An ignored entry never matches.
    archive->Entry(5)->SetStatusBit(zsbIgnore);
    index = 0;
    // Entry 5 is the one name containing "file", so passing it over leaves no match.
    EXPECT_EQ(archive->FindEntry("*file*", index), nullptr);
}

// The search leaves out the record passed in, so a name is found when a second entry carries it.
TEST_F(ArchiveSelect, FindOtherNeverFindsItsOwnRecord) {
    load(kMembers);
    int index = -1;
    EXPECT_EQ(archive->FindOther("a.txt", index, archive->Entry(0)), archive->Entry(4));
    index = -1;
    EXPECT_EQ(archive->FindOther("docs/b.txt", index, archive->Entry(2)), nullptr);
    // The record must not come back marked as ignored, or later searches would pass it over.
    EXPECT_FALSE(archive->Entry(2)->TestStatusBit(zsbIgnore));
}

TEST_F(ArchiveSelect, NextEntryAndNextSelected) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip);
        load(kMembers, skip);
        // Entry 1 is the folder, so stepping on from 0 gives 2 when folders are skipped. -1 starts
        // before the first entry, while -2 and the last index lead nowhere.
        EXPECT_EQ(archive->NextEntry(0), skip ? 2 : 1);
        EXPECT_EQ(archive->NextEntry(-1), 0);
        EXPECT_EQ(archive->NextEntry(-2), kNotFound);
        EXPECT_EQ(archive->NextEntry(5), kNotFound);
        archive->SelectSpec("*", 1);
        archive->Entry(2)->SetStatusBit(4);
        // Entry 2 is passed over because of the bit just set. With the folder skipped as well the
        // next one is 3, otherwise the folder at 1 comes first.
        EXPECT_EQ(archive->NextSelected(0), skip ? 3 : 1);
        archive->UnselectAll();
        EXPECT_EQ(archive->NextSelected(-1), kNotFound);
    }
}

TEST_F(ArchiveSelect, FindDuplicateRebuildsTheHashFromUnmarkedEntriesAndTraces) {
    owner.settings.verbose = true;
    load(kMembers);
    QStringList lines;
    // Attached after load, so messages from loading are not collected.
    owner.events.OnMessage = [&](TCustomZipArchiver*, int, const QString& text) { lines << text; };
    // A new code page empties the hash; entries being read stay out of the rebuilt one.
    archive->SetCodePage(850);
    archive->Entry(2)->SetStatusBit(zsbReading);
    TZAIRec marked(*archive);
    marked.Assign(*archive->Entry(2));
    // The copy is not held by the hash, so it must not carry the bit that says so.
    marked.ClearStatusBit(zsbHashed);
    // Entry 2 is the one match and is being read, so the rebuilt hash does not hold it.
    EXPECT_EQ(archive->FindDuplicate(marked), -1);
    TZAIRec again(*archive);
    again.Assign(*archive->Entry(5));
    again.ClearStatusBit(zsbHashed);
    // Entry 5 is unmarked and is found through its copy, with its index as the result.
    EXPECT_EQ(archive->FindDuplicate(again), 5);
    EXPECT_TRUE(lines.contains("Trace: Duplicate FileName: dir\\file.txt"));
}

}  // namespace
