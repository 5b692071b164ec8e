// Extraction to caller streams through the exec entry, as the component's road uses it.
#include <gtest/gtest.h>

#include "tests/runtime/zipengine/EngineTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"

namespace {

using namespace testing_support::zipengine;

// The folder base is inherited protected, so the test bodies, which are classes derived from this
// one, can use its helpers without naming an object.
class EngineStreamTest : public ::testing::Test, protected ArchiveFolder {};

// The entry is both what goes into the archive and what the stream must give back, so a row needs
// no separate expected value.
struct RoundTrip {
    const char* label;
    TestEntry entry;
};

TEST_F(EngineStreamTest, EveryFormTheEngineReadsGivesTheEntrysExactBytesInBoundedWrites) {
    // Method 0 is stored and 8 is deflate. The sizes matter: 300000 and 200000 bytes cannot pass
    // in one write of at most 65536, while the empty entry has nothing to write at all.
    const RoundTrip rows[] = {
        {"stored", entry("Standard.tap", textLike(5000), 0)},
        {"deflated", entry("Standard.tap", textLike(300000), 8)},
        {"incompressible", entry("Standard.tap", randomBytes(200000, 1), 8)},
        {"empty", entry("Standard.tap", "", 0)},
        {"encrypted", entry("Standard.tap", textLike(70000), 8, "_qorv@n")},
        {"encrypted, time check byte", entry("Standard.tap", textLike(9000), 8, "pw", true)},
        {"encrypted stored", entry("Standard.tap", textLike(100), 0, "pw")},
    };
    for (const RoundTrip& row : rows) {
        SCOPED_TRACE(row.label);
        // Another entry stands in front, so the engine has to find the asked one through its
        // recorded offset and not by starting at the first local header. The number before the
        // colon picks the stream: "0:" fills streams[0].
        EngineHarness h =
            harnessOn(buildArchive({entry("other.txt", "x", 0), row.entry}), "0:Standard.tap");
        h.password = u16(row.entry.password);
        EXPECT_EQ(h.run(), 1);
        EXPECT_EQ(h.streams[0], row.entry.data);
        // 300000 bytes need at least five writes under this limit, since four carry 262144 at
        // most.
        for (const std::size_t size : h.writeSizes)
            EXPECT_LE(size, 65536u);
        // The count is back at zero once run() returns, so a stream opened for the entry has also
        // been closed.
        EXPECT_EQ(h.openStreams, 0);
        EXPECT_TRUE(h.eventsOf(zabi::kSkipped).empty());
    }
}

TEST_F(EngineStreamTest, AStreamTargetTakesTheFirstOfDuplicateNamesAndNamesMatchWithoutCase) {
    // The spec is spelled like neither entry, so archive order decides and the first one wins.
    // Number 3 also shows that the bytes go to the stream the spec names and not to a default one.
    EngineHarness h =
        harnessOn(buildArchive({entry("dir/Dup.txt", "first"), entry("dir/dup.txt", "second")}),
                  "3:DIR\\DUP.TXT");
    EXPECT_EQ(h.run(), 1);
    EXPECT_EQ(h.streams[3], "first");
}

// A stream takes one entry: the one named exactly as asked, "/" taken as "\\", before the first
// the matcher accepts (which ignores case and blanks at either end).
TEST_F(EngineStreamTest, AStreamTargetTakesTheEntryNamedExactlyAsAskedBeforeAnyMatch) {
    // Names stand in archive order, which settles the rows without an exact match: "A.TXT" equals
    // neither "A.txt" nor "a.txt", so the first is taken. The row with a NUL gives its length of
    // 7, because a string built from the bare literal would end at "a" and make two equal names.
    const struct {
        const char* label;
        std::vector<std::string> names;
        std::u16string spec;
        std::string taken;  // the data of the entry taken: its name
    } rows[] = {
        {"trailing blank", {"abc ", " abc"}, u"0:abc ", "abc "},
        {"leading blank", {"abc ", " abc"}, u"0: abc", " abc"},
        {"neither: the first match", {"abc ", " abc"}, u"0:abc", "abc "},
        {"lower case", {"A.txt", "a.txt"}, u"0:a.txt", "a.txt"},
        {"upper case", {"A.txt", "a.txt"}, u"0:A.txt", "A.txt"},
        {"another case: the first match", {"A.txt", "a.txt"}, u"0:A.TXT", "A.txt"},
        {"slash for backslash", {"dir/x.txt", "dir/X.txt"}, u"0:dir/X.txt", "dir/X.txt"},
        {"no-break space", {"lead.txt", "\xA0lead.txt"}, u"0:\u00A0lead.txt", "\xA0lead.txt"},
        {"Unix UTF-8", {"caf\xC3\xA9.tap"}, u"0:caf\u00E9.tap", "caf\xC3\xA9.tap"},
        {"a name holding NUL before the name it begins with",
         {std::string("a\0b.txt", 7), "a"},
         u"0:a",
         "a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<TestEntry> entries;
        // An entry's data is its own name, so the bytes in the stream tell which entry was taken.
        // They are stored without compression.
        for (const std::string& name : row.names)
            entries.push_back(entry(name, name, 0));
        EngineHarness h = harnessOn(buildArchive(entries), "");
        // The spec is set directly as UTF-16, replacing the includes, because some rows hold
        // characters outside ASCII and blanks that must arrive unchanged.
        h.includes = {row.spec};
        EXPECT_EQ(h.run(), 1);
        EXPECT_EQ(h.streams[0], row.taken);
    }
}

TEST_F(EngineStreamTest, ASpecSelectingNothingIsReportedAsNothingFoundWithoutTouchingTheStream) {
    // One archive has no entries to match, the other has one that does not match; both must end in
    // the same report.
    const std::vector<std::string> archives = {
        buildArchive({}),  // the 22-byte archive
        buildArchive({entry("Other.tap", "x")}),
    };
    for (const std::string& archive : archives) {
        EngineHarness h = harnessOn(archive, "0:Standard.tap");
        EXPECT_EQ(h.run(), 0);
        const auto skipped = h.eventsOf(zabi::kSkipped);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].argument1, zabi::kNothingFound);
        // The event carries the skip reason plus one, not the bare constant.
        EXPECT_EQ(skipped[0].argument2, zabi::kSkipNotFound + 1);
        // The text is the whole spec as given, with its stream number, not just the name looked
        // for.
        EXPECT_EQ(skipped[0].text, u"0:Standard.tap");
        EXPECT_TRUE(h.streams.empty());
        EXPECT_TRUE(h.eventsOf(zabi::kMessage).empty());
    }
}

TEST_F(EngineStreamTest, ExcludedEntriesAreNotSelected) {
    EngineHarness h =
        harnessOn(buildArchive({entry("a.tap", "1"), entry("b.tap", "2")}), "0:*.tap");
    // The include matches both entries. Exclusion has to come before the stream settles on its
    // single entry: otherwise "a.tap" would be chosen first and then dropped, leaving nothing to
    // extract.
    h.excludes = {u"a.*"};
    EXPECT_EQ(h.run(), 1);
    EXPECT_EQ(h.streams[0], "2");
}

// With offsetsFromArchive the recorded offsets count from the archive's own first byte; without it
// they count from the start of the file, prefix included.
struct PrefixLayout {
    const char* label;
    bool offsetsFromArchive;
    bool zip64End;
};

TEST_F(EngineStreamTest, ThePrefixBeforeTheArchiveIsFoundWhetherOrNotItsOffsetsWereAdjusted) {
    const PrefixLayout rows[] = {
        {"offsets adjusted", false, false},
        {"offsets from the archive", true, false},
        {"Zip64 records, offsets adjusted", false, true},
        {"Zip64 records, offsets from the archive", true, true},
    };
    for (const PrefixLayout& row : rows) {
        SCOPED_TRACE(row.label);
        TestArchiveOptions options;
        // The prefix is 5000 bytes long. The first local header therefore lies at 5000 in the
        // file, and is recorded as 5000 when adjusted or as 0 when counted from the archive.
        options.prefix = "MZ" + std::string(4998, '\0');
        options.offsetsFromArchive = row.offsetsFromArchive;
        options.zip64End = row.zip64End;
        // Asking for the second entry makes both the directory's place and a local header's offset
        // depend on how the prefix is handled.
        EngineHarness h = harnessOn(
            buildArchive({entry("a.txt", "one"), entry("b.txt", textLike(3000))}, options),
            "0:b.txt");
        EXPECT_EQ(h.run(), 1);
        EXPECT_EQ(h.streams[0], textLike(3000));
    }
}

TEST_F(EngineStreamTest, BytesLookingLikeAZip64LocatorLeaveTheEndRecordAsWritten) {
    // The last entry's comment ends in a "locator" of part 2 of 3 whose record would be at the
    // first local header or past the file; the end record's count of entries here is escaped.
    for (const std::uint64_t recordAt : {0ull, 1ull << 40}) {
        SCOPED_TRACE(recordAt);
        TestEntry last = entry("b.txt", textLike(3000));
        // A locator is 20 bytes: signature, part, 8-byte offset, count of parts. The last entry's
        // comment ends the directory, so these bytes lie directly before the end record, just
        // where a real locator would be looked for.
        last.comment = "note " + le32(0x07064B50) + le32(2) + le64(recordAt) + le32(3);
        std::string archive = buildArchive({entry("a.txt", "one"), last});
        // The end record is 22 bytes without a comment, so 14 from the end is its offset 8, the
        // count of entries on this disk. The total at offset 10 still says 2.
        archive.replace(archive.size() - 14, 2, le16(0xFFFF));
        EngineHarness h = harnessOn(archive, "0:b.txt");
        EXPECT_EQ(h.run(), 1);
        EXPECT_EQ(h.streams[0], textLike(3000));
    }
}

TEST_F(EngineStreamTest, OnlyTheEndRecordsEscapedFieldsAreTakenFromTheZip64Record) {
    // The end record counts its two entries itself and escapes only the directory's offset; the
    // Zip64 record says there are none. The component lists two entries, so must the engine.
    TestArchiveOptions options;
    options.zip64End = true;
    std::string archive =
        buildArchive({entry("a.txt", "one"), entry("b.txt", textLike(3000))}, options);
    // The replacements below keep the length unchanged, so positions worked out from the end of
    // the archive stay valid.
    const std::size_t end = archive.size() - 22;
    // Offsets 8 and 10 of the end record hold the entry count for this disk and the total; both
    // now state 2 instead of an escape.
    archive.replace(end + 8, 4, le16(2) + le16(2));
    // Going back from the end record come the 20-byte locator and then the 56-byte Zip64 record.
    const std::size_t record = end - 20 - 56;
    // The two 8-byte counts begin at offset 24 of the Zip64 record. An engine that took them over
    // the end record's own would see an empty directory and find no "b.txt".
    archive.replace(record + 24, 16, le64(0) + le64(0));
    EngineHarness h = harnessOn(archive, "0:b.txt");
    EXPECT_EQ(h.run(), 1);
    EXPECT_EQ(h.streams[0], textLike(3000));
}

TEST_F(EngineStreamTest, ProgressReportsTotalsThenEachEntryWithItsChunks) {
    EngineHarness h = harnessOn(buildArchive({entry("a.txt", textLike(150000))}), "0:a.txt");
    EXPECT_EQ(h.run(), 1);
    std::vector<std::int32_t> actions;
    for (const StatusEvent& e : h.events) {
        // Runs of the same action are folded into one, so the number of chunk events does not
        // matter, but a chunk reported out of its place would still show up in the order.
        if (e.action >= 1 && e.action <= 5 && (actions.empty() || actions.back() != e.action))
            actions.push_back(e.action);
    }
    EXPECT_EQ(actions, (std::vector<std::int32_t>{4, 5, 1, 2, 3}));
    EXPECT_EQ(h.eventsOf(zabi::kProgressTotalCount).at(0).argument1, 1);
    // The total is the entry's unpacked size, the 150000 bytes given to entry().
    EXPECT_EQ(h.eventsOf(zabi::kProgressTotalSize).at(0).size, 150000u);
    EXPECT_EQ(h.eventsOf(zabi::kProgressEntryStart).at(0).text, u"a.txt");
}

}  // namespace
