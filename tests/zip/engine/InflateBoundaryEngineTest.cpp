// Deflated entries whose bytes end at, just before and just past the steps of the engine's 64 KiB
// output buffer and of deflate's 32 KiB window, made by zlib at three levels, through every road
// the engine inflates by: a caller stream, a folder, test mode and one stream alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "tests/runtime/zipengine/EngineTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"

namespace {

using namespace testing_support::zipengine;
namespace fs = std::filesystem;

// Each step n appears as n - 1, n and n + 1: 32768 for the window, then 65536, 131072 and 1048576,
// which are 1, 2 and 16 output buffers. 196609 stands alone as 3 * 65536 + 1, a fourth write of a
// single byte.
constexpr std::size_t kSizes[] = {32767,  32768,  32769,  65535,   65536,   65537,  131071,
                                  131072, 131073, 196609, 1048575, 1048576, 1048577};

// One entry per content and size, each the content's first bytes.
std::vector<TestEntry> boundaryEntries(int level) {
    // The largest size is 1048577, so each content is built once and the smaller sizes are cut
    // from its front.
    const std::size_t largest = *std::max_element(std::begin(kSizes), std::end(kSizes));
    // Zeros shrink to almost nothing and so give long matches across the window, while random
    // bytes hardly shrink at all. Text lies between the two.
    const std::pair<std::string, std::string> contents[] = {{"zeros", std::string(largest, '\0')},
                                                            {"text", textLike(largest)},
                                                            {"random", randomBytes(largest, 54)}};
    std::vector<TestEntry> entries;
    for (const auto& [kind, bytes] : contents) {
        for (const std::size_t size : kSizes) {
            // Names such as "zeros_32767" must stay distinct, since the tests use them both as
            // include patterns and as file names in the folder.
            TestEntry made = entry(kind + "_" + std::to_string(size), bytes.substr(0, size));
            made.level = level;
            entries.push_back(std::move(made));
        }
    }
    return entries;
}

class InflateBoundaryEngineTest : public ::testing::TestWithParam<int>, protected ArchiveFolder {
protected:
    // The archive is built from entries_, which stays in memory as the expected content. The base
    // folder must exist before a run extracts into it or a test asks whether it is empty.
    void SetUp() override {
        entries_ = boundaryEntries(GetParam());
        archive_ = put(buildArchive(entries_));
        fs::create_directories(base());
    }
    EngineHarness harness(const std::string& spec, std::uint32_t options) const {
        EngineHarness h;
        h.archive = u16(archive_);
        h.includes = {u16(spec)};
        h.baseFolder = u16(base());
        h.options = zabi::kOptionAlways | options;
        return h;
    }
    std::string base() const { return path("base"); }
    std::int32_t count() const { return static_cast<std::int32_t>(entries_.size()); }

    std::vector<TestEntry> entries_;
    std::string archive_;
};

TEST_P(InflateBoundaryEngineTest, EachEntryReachesItsStreamWhole) {
    for (const TestEntry& e : entries_) {
        SCOPED_TRACE(e.name);
        // A pattern such as "0:zeros_32767" sends the one matching entry to caller stream 0, which
        // is why the result is read from streams[0].
        EngineHarness h = harness("0:" + e.name, zabi::kOptionExtract);
        EXPECT_EQ(h.run(), 1);
        // Compared inside EXPECT_TRUE so that a failure prints a size and not a megabyte of bytes.
        EXPECT_TRUE(h.streams[0] == e.data) << h.streams[0].size() << " bytes";
        EXPECT_TRUE(h.eventsOf(zabi::kSkipped).empty());
        // No write may exceed one output buffer, so the 65537-byte entry has to arrive in at least
        // two writes.
        for (const std::size_t size : h.writeSizes)
            EXPECT_LE(size, 65536u);
    }
}

TEST_P(InflateBoundaryEngineTest, AFolderReceivesEveryEntryAndTestModePassesThem) {
    EngineHarness extract = harness("*", zabi::kOptionExtract);
    // Three contents in 13 sizes make 39 entries, and the run's result must equal that count.
    EXPECT_EQ(extract.run(), count());
    for (const TestEntry& e : entries_) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(readFile(base() + "/" + e.name) == e.data);
    }
    // The extracted files have to go first, or the final emptiness check would find them and not
    // what test mode wrote. The folder is made again because is_empty fails on a missing path.
    fs::remove_all(base());
    fs::create_directories(base());
    EngineHarness test = harness("*", zabi::kOptionTest);
    EXPECT_EQ(test.run(), count());
    EXPECT_TRUE(test.eventsOf(zabi::kSkipped).empty());
    EXPECT_TRUE(fs::is_empty(base()));
}

TEST_P(InflateBoundaryEngineTest, OneStreamAloneInflatesWhole) {
    for (const TestEntry& e : entries_) {
        SCOPED_TRACE(e.name);
        EngineHarness h;
        h.archive = u"<UNDEFLATE>";
        // The input is a bare deflate stream with no archive around it. Both memory streams are in
        // place before the record below takes their addresses.
        h.memory[1] = MemoryStream{rawDeflate(e.data, GetParam()), 0, 0, 0, false};
        h.memory[2] = MemoryStream{};
        zabi::StreamOperationRecord record{};
        record.method = 8;
        // The length is that of the compressed bytes, while the CRC answered in the same record is
        // that of the inflated ones.
        record.length = h.memory[1].data.size();
        record.input = &h.memory[1];
        record.output = &h.memory[2];
        h.streamOperation = &record;
        EXPECT_EQ(h.run(), 1);
        EXPECT_TRUE(h.memory[2].data == e.data) << h.memory[2].data.size() << " bytes";
        EXPECT_EQ(record.crc, crcOf(e.data));
    }
}

// The parameter is the zlib level, so the suites are named Level1, Level6 and Level9.
INSTANTIATE_TEST_SUITE_P(Levels, InflateBoundaryEngineTest, ::testing::Values(1, 6, 9),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
