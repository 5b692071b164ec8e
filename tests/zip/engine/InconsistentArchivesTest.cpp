// Archives whose records contradict each other, read by the component and by the engine alike:
// every name the component lists gives, through the engine, the bytes of that very entry, and an
// entry the two could tell apart only by bytes after a NUL is refused by both.
#include <gtest/gtest.h>

#include <QBuffer>
#include <utility>
#include <vector>

#include "tests/runtime/zipengine/EngineTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/support/TempDataFolder.h"
#include "zip/component/TZipArchiver.h"

namespace {

using namespace testing_support::zipengine;
using testing_support::TempDataFolder;

constexpr int kStructureWarning = 10203;
constexpr int kCentralReadError = 11013;
// The size of an end record without a comment. The helpers below find the records by counting back
// from the end of the archive, which holds only while nothing follows this one.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;

// The length is given because a conversion from the bare literal would end at the NUL and leave
// just "a", the name of the entry it is meant to shadow.
const std::string kNulName("a\0b.txt", 7);

std::vector<TestEntry> threeEntries() {
    return {entry("first.txt", textLike(700)), entry("second.bin", randomBytes(300, 5), 0),
            entry("third.txt", "third")};
}

// The end record, without a comment, counts one entry more than the directory holds.
std::string countOverstated() {
    std::string archive = buildArchive(threeEntries());
    // Offset 8 holds two 16-bit counts, the entries on this disk and the entries in all. Both go
    // from 3 to 4, so they agree with each other and contradict only the directory.
    archive.replace(archive.size() - kEndSize + 8, 4, le16(4) + le16(4));
    return archive;
}

// The locator gives its own offset for the Zip64 end record's, which stands directly before it:
// zipfile reads the record from there whatever the locator says, and so lists every entry.
std::string locatorMiscounted() {
    TestArchiveOptions options;
    options.zip64End = true;
    std::string archive = buildArchive(threeEntries(), options);
    // The locator stands directly before the end record, 42 bytes from the end, and its offset
    // field begins 8 bytes into it.
    const std::size_t locatorAt = archive.size() - kEndSize - kLocatorSize;
    archive.replace(locatorAt + 8, 8, le64(locatorAt));
    return archive;
}

// One archive with what both tests expect of it; the two error fields concern the component alone.
struct Row {
    const char* label;
    std::string archive;
    // What the component lists, in order, with each entry's bytes.
    std::vector<std::pair<std::string, std::string>> listed;
    // The code left by opening the archive. It does not rule out a listing: the overstated count
    // reports 11013 and still lists all three entries.
    int openError;
    int structureWarnings;
};

std::vector<Row> rows() {
    const std::vector<TestEntry> three = threeEntries();
    std::vector<std::pair<std::string, std::string>> listedThree;
    for (const TestEntry& e : three)
        listedThree.emplace_back(e.name, e.data);
    return {
        {"a name holding NUL before the entry it would shadow",
         buildArchive(
             {entry(kNulName, "substituted"), entry("a", "genuine"), entry("ok.txt", "ok", 0)}),
         {{"a", "genuine"}, {"ok.txt", "ok"}},
         kStructureWarning,
         1},
        {"an end record counting more entries than the directory holds", countOverstated(),
         listedThree, kCentralReadError, 0},
        {"a Zip64 locator whose offset names no record", locatorMiscounted(), listedThree, 0, 0},
    };
}

// The size is passed along, so a NUL inside the text would not cut it short.
QString qtext(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class InconsistentArchivesTest : public ::testing::Test, protected ArchiveFolder {};

// Extracts by the names the component itself lists. In the first row a lookup that stopped at the
// NUL would find the earlier entry and return "substituted" in place of "genuine".
TEST_F(InconsistentArchivesTest, TheComponentListsWhatTheEngineExtractsUnderEachName) {
    TempDataFolder data;
    ASSERT_TRUE(data.addBuiltZipEngine());
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.label);
        const std::string path = put(row.archive, "inconsistent.zip");
        zip::TZipArchiver zip;
        zip.SetUnattended(true);
        int warnings = 0;
        zip.events.OnMessage = [&warnings](zip::TCustomZipArchiver*, int code, const QString&) {
            warnings += code == kStructureWarning ? 1 : 0;
        };
        zip.SetZipFileName(QString::fromStdString(path));
        // Checked before the extractions, which are operations of their own and can set the code
        // anew.
        EXPECT_EQ(zip.ErrCode(), row.openError);
        EXPECT_EQ(warnings, row.structureWarnings);
        // Has to stop the test on a mismatch, since the loop uses the component's index on the
        // expected list.
        ASSERT_EQ(zip.Count(), static_cast<int>(row.listed.size()));
        for (int i = 0; i < zip.Count(); ++i) {
            const auto& [name, bytes] = row.listed[static_cast<std::size_t>(i)];
            EXPECT_EQ(zip.DirEntry(i)->FileName(), qtext(name));
            const QBuffer* stream = zip.ExtractFileToStream(qtext(name));
            ASSERT_NE(stream, nullptr) << name;
            EXPECT_EQ(stream->data().toStdString(), bytes) << name;
            EXPECT_EQ(zip.SuccessCnt(), 1) << name;
        }
    }
}

// The same names go straight to the engine, without the component's reading of the directory in
// between. One entry must be taken and none reported as skipped, although the first row's archive
// also holds the name with the NUL.
TEST_F(InconsistentArchivesTest, TheEngineAloneTakesTheEntryOfEachListedName) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.label);
        for (const auto& [name, bytes] : row.listed) {
            EngineHarness h = harnessOn(row.archive, "0:" + name);
            EXPECT_EQ(h.run(), 1) << name;
            EXPECT_EQ(h.streams[0], bytes) << name;
            EXPECT_TRUE(h.eventsOf(zabi::kSkipped).empty()) << name;
        }
    }
}

TEST_F(InconsistentArchivesTest, TheEngineRefusesANameHoldingNulAndReadsTheOthers) {
    // The refused entry stands between two good ones, so a count of 2 shows that the engine goes
    // on after it.
    const std::string shadowing = buildArchive(
        {entry("ok.txt", "ok"), entry(kNulName, "substituted"), entry("a", "genuine")});
    // Here no genuine "a" exists, so a request for it could be met only by the refused entry;
    // nothing may be taken.
    const std::string alone = buildArchive({entry(kNulName, "substituted"), entry("ok.txt", "ok")});
    struct Case {
        const char* label;
        std::string archive;
        std::string spec;
        std::uint32_t options;
        std::int32_t taken;
    };
    const Case cases[] = {
        {"every entry tested", shadowing, "*", zabi::kOptionAlways | zabi::kOptionTest, 2},
        {"its name asked as a stream, no other entry of that name", alone, "0:a",
         zabi::kOptionAlways | zabi::kOptionExtract, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EngineHarness h = harnessOn(c.archive, c.spec);
        h.options = c.options;
        EXPECT_EQ(h.run(), c.taken);
        const auto skipped = h.eventsOf(zabi::kSkipped);
        ASSERT_EQ(skipped.size(), 1u);
        // The reported name ends at the NUL.
        EXPECT_EQ(skipped[0].text, u"a");
        EXPECT_EQ(skipped[0].argument1, zabi::kInvalidStructure);
        EXPECT_EQ(skipped[0].argument2, zabi::kSkipBadName + 1);
        // The refused entry must not even be started. Its 11 bytes tell it apart from the others,
        // which have 2 and 7.
        for (const StatusEvent& started : h.eventsOf(zabi::kProgressEntryStart))
            EXPECT_NE(started.size, std::string("substituted").size());
        EXPECT_TRUE(h.streams[0].empty());
    }
}

}  // namespace
