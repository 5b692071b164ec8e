// Broken and hostile archives: each entry that cannot be read is skipped with its code and the
// run goes on; an archive that cannot be read at all ends the run with one message.
#include <gtest/gtest.h>

#include <functional>

#include "tests/runtime/zipengine/EngineTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"

namespace {

using namespace testing_support::zipengine;

class EngineFailureTest : public ::testing::Test, protected ArchiveFolder {};

// The entries come from a function, so a row can be built anew when needed: the test calls it once
// for the archive and once more for the declared size.
struct EntryFailure {
    const char* label;
    std::function<std::vector<TestEntry>()> entries;
    std::int32_t code;
    std::int32_t skipType;
};

// Works on its own copy of the entry, so one good entry can serve as the base for several broken
// ones.
TestEntry with(TestEntry e, const std::function<void(TestEntry&)>& change) {
    change(e);
    return e;
}

// The low three bits of the first byte are all set: last block, block type 3. Deflate reserves
// that type, so decoding fails at the start.
std::string brokenDeflate() {
    return std::string("\xff\xff\xff\xff", 4) + textLike(100);
}

// An archive whose single deflated entry's data is replaced after building.
std::string withData(TestEntry e, const std::string& stored) {
    // The data is found by searching for the bytes rawDeflate gives, which must equal what
    // buildArchive stored. If they differ, find returns npos and replace throws.
    const std::string original = rawDeflate(e.data);
    std::string archive = buildArchive({e});
    archive.replace(archive.find(original), original.size(), stored.substr(0, original.size()));
    return archive;
}

TEST_F(EngineFailureTest, EachUnreadableEntryIsSkippedWithItsCodeAndNothingWritten) {
    // The skip type shows when the trouble is found. An unsupported method or inconsistent sizes
    // give a specific type, while a wrong CRC or a short length shows after decoding and gives the
    // general error.
    const EntryFailure rows[] = {
        {"method 12",
         [] {
             return std::vector{
                 with(entry("x", "abc", 0), [](TestEntry& e) { e.methodField = 12; })};
         },
         zabi::kInvalidStructure, zabi::kSkipCompressionUnknown},
        {"AES, method 99",
         [] {
             return std::vector{
                 with(entry("x", "abc", 0), [](TestEntry& e) { e.methodField = 99; })};
         },
         zabi::kInvalidStructure, zabi::kSkipCompressionUnknown},
        {"strong encryption flag",
         [] {
             // Bit 0x40 of the general flags marks strong encryption, and it leads to the refusal
             // although the method itself is plain stored data.
             return std::vector{
                 with(entry("x", "abc", 0), [](TestEntry& e) { e.extraFlags = 0x40; })};
         },
         zabi::kInvalidStructure, zabi::kSkipCompressionUnknown},
        {"data past the declared size",
         [] {
             return std::vector{
                 with(entry("x", textLike(5000)), [](TestEntry& e) { e.size = 4000; })};
         },
         zabi::kInvalidZip, zabi::kSkipFormatWrong},
        {"stored sizes that disagree",
         [] {
             // Stored data has equal sizes by definition, so 500 bytes present against 400
             // declared is a contradiction the headers alone reveal.
             return std::vector{
                 with(entry("x", textLike(500), 0), [](TestEntry& e) { e.size = 400; })};
         },
         zabi::kInvalidZip, zabi::kSkipFormatWrong},
        {"declared size above the deflate ratio",
         [] {
             return std::vector{with(entry("x", std::string(100000, 'a')), [](TestEntry& e) {
                 // Deflate cannot expand beyond about 1032 to 1, so 1033 times the compressed size
                 // is a size no valid stream of that length can reach.
                 e.size = static_cast<std::uint32_t>(rawDeflate(e.data).size() * 1033);
             })};
         },
         zabi::kInvalidZip, zabi::kSkipFormatWrong},
        {"data running into the next local header",
         [] {
             return std::vector{with(entry("x", textLike(300), 0),
                                     [](TestEntry& e) {
                                         // Both sizes are raised from 300 to 400 so that they
                                         // agree and the stored-size check does not catch the
                                         // entry first. The extra 100 bytes then reach into the
                                         // local header of y.
                                         e.compressedSize = 400;
                                         e.size = 400;
                                     }),
                                entry("y", textLike(300), 0)};
         },
         zabi::kInvalidZip, zabi::kSkipFormatWrong},
        {"CRC mismatch not kept",
         [] {
             return std::vector{
                 with(entry("x", textLike(300)), [](TestEntry& e) { e.crc = 1234; })};
         },
         zabi::kInvalidZip, zabi::kSkipGeneralError},
        {"length shorter than declared",
         [] {
             return std::vector{
                 with(entry("x", textLike(300)), [](TestEntry& e) { e.size = 301; })};
         },
         zabi::kInvalidZip, zabi::kSkipGeneralError},
    };
    for (const EntryFailure& row : rows) {
        SCOPED_TRACE(row.label);
        // The spec names x, so y in the row with two entries produces no event and the single skip
        // below belongs to x.
        EngineHarness h = harnessOn(buildArchive(row.entries()), "0:x");
        EXPECT_EQ(h.run(), 0);
        const auto skipped = h.eventsOf(zabi::kSkipped);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].argument1, row.code);
        EXPECT_EQ(skipped[0].argument2, row.skipType + 1);
        EXPECT_EQ(skipped[0].text, u"x");
        // For the general errors the data has been decoded before the trouble shows, so part or
        // all of it may already be in the stream.
        if (row.skipType != zabi::kSkipGeneralError) {
            EXPECT_TRUE(h.streams[0].empty());
        }
        // Output must stop at the declared size, for example at 4000 when the data decodes to
        // 5000. Rows that do not override the size get a bound that cannot fail.
        EXPECT_LE(h.streams[0].size(), row.entries()[0].size.value_or(0xFFFFFFFF));
    }
}

TEST_F(EngineFailureTest, DamagedDataAndBrokenLocalHeadersAreSkippedAsFormatErrors) {
    TestEntry good = entry("x", textLike(4000));
    std::string badLocal = buildArchive({good});
    // Spoils the signature of the first local header; the central directory stays intact, so the
    // entry is still found and then refused.
    badLocal[0] = 'Q';
    const std::string archives[] = {
        withData(good, brokenDeflate()), badLocal,
        // data cut short: the central header claims more than is there
        buildArchive({with(good, [](TestEntry& e) { e.compressedSize = 100000; })})};
    for (const std::string& archive : archives) {
        EngineHarness h = harnessOn(archive, "0:x");
        EXPECT_EQ(h.run(), 0);
        const auto skipped = h.eventsOf(zabi::kSkipped);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].argument1, zabi::kInvalidZip);
        EXPECT_EQ(skipped[0].argument2, zabi::kSkipFormatWrong + 1);
    }
}

TEST_F(EngineFailureTest, EntriesSharingALocalHeaderAreBothRefusedBeforeAnyByteIsWritten) {
    EngineHarness h = harnessOn(
        buildArchive({entry("a", textLike(1000)),
                      with(entry("b", textLike(1000)), [](TestEntry& e) { e.sameLocalAs = 0; })}),
        "*");
    h.options = zabi::kOptionAlways | zabi::kOptionTest;
    EXPECT_EQ(h.run(), 0);
    const auto skipped = h.eventsOf(zabi::kSkipped);
    ASSERT_EQ(skipped.size(), 2u);
    for (const StatusEvent& e : skipped)
        EXPECT_EQ(e.argument1, zabi::kInvalidZip);
    // No progress event means the overlap was found before decoding began, and a is refused too
    // although it would be readable alone.
    EXPECT_TRUE(h.eventsOf(zabi::kProgressChunk).empty());
}

TEST_F(EngineFailureTest, ACrcMismatchKeptByTheCallerCountsAsExtracted) {
    EngineHarness h = harnessOn(
        buildArchive({with(entry("x", textLike(300)), [](TestEntry& e) { e.crc = 1234; })}), "0:x");
    h.script[zabi::kCrcError] = {reply(1)};
    EXPECT_EQ(h.run(), 1);
    const auto asked = h.eventsOf(zabi::kCrcError);
    ASSERT_EQ(asked.size(), 1u);
    // The callback is given the CRC the archive declares, not the one computed from the data.
    EXPECT_EQ(asked[0].argument2, 1234);
    EXPECT_EQ(h.streams[0], textLike(300));
}

TEST_F(EngineFailureTest, AStreamTargetRefusesAnEntryAboveOneGibibyteBeforeWriting) {
    // About 2 MB of data that cannot shrink, declared as 2 GiB: within deflate's ratio.
    TestEntry big = entry("x", randomBytes(2100000, 3));
    // The ratio check cannot be what refuses this entry: 2100000 × 1032 is about 2.17 billion,
    // above the 2147483648 declared. That leaves the stream limit, which is reported as a write
    // error.
    big.size = 0x80000000u;
    EngineHarness h = harnessOn(buildArchive({big}), "0:x");
    EXPECT_EQ(h.run(), 0);
    const auto skipped = h.eventsOf(zabi::kSkipped);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].argument1, zabi::kWriteError);
    EXPECT_EQ(skipped[0].argument2, zabi::kSkipCannotDo + 1);
    EXPECT_TRUE(h.writeSizes.empty());
}

struct RunFailure {
    const char* label;
    std::function<std::string()> archive;
    std::int32_t code;
};

// Builds the 22-byte end record alone. The disk number and the entry count fill two fields each,
// and the comment length is 0.
std::string endRecordOf(std::uint32_t disk, std::uint32_t entries, std::uint32_t size,
                        std::uint32_t offset) {
    return le32(0x06054B50) + le16(disk) + le16(disk) + le16(entries) + le16(entries) + le32(size) +
           le32(offset) + le16(0);
}

TEST_F(EngineFailureTest, AnArchiveThatCannotBeReadEndsTheRunWithOneMessage) {
    // A central header takes at least 46 bytes. So 46 bytes cannot hold two entries, and for one
    // entry the length fits but the signature is wrong. A directory of 46000 bytes cannot fit in a
    // file of 22.
    const RunFailure rows[] = {
        {"no end record", [] { return textLike(5000); }, zabi::kNoCentralDirectory},
        {"multi-part", [] { return endRecordOf(1, 0, 0, 0); }, zabi::kMultiPart},
        {"directory larger than the file", [] { return endRecordOf(0, 1, 46000, 0); },
         zabi::kUnexpectedEnd},
        {"more entries than the directory holds",
         [] { return std::string(46, 'x') + endRecordOf(0, 2, 46, 0); }, zabi::kInvalidZip},
        {"directory without its signature",
         [] { return std::string(46, 'x') + endRecordOf(0, 1, 46, 0); }, zabi::kInvalidZip},
    };
    for (const RunFailure& row : rows) {
        SCOPED_TRACE(row.label);
        EngineHarness h = harnessOn(row.archive(), "0:x");
        // A run that fails as a whole returns the negated code, which keeps it apart from the
        // counts of extracted entries. The message carries the positive code combined with a mark.
        EXPECT_EQ(h.run(), -row.code);
        const auto messages = h.eventsOf(zabi::kMessage);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].argument1, row.code | zabi::kRunFailureMark);
        EXPECT_EQ(messages[0].text, h.archive);
        EXPECT_TRUE(h.streams.empty());
    }
    // This harness is filled in by hand, since harnessOn starts from archive bytes and here the
    // file must not exist.
    EngineHarness missing;
    missing.archive = u16(path("missing.zip"));
    missing.includes = {u"0:x"};
    EXPECT_EQ(missing.run(), -zabi::kCannotOpen);
}

}  // namespace
