// One stream deflated into another through the exec entry and taken back: the bytes are zlib's,
// method and CRC come back through the record, and a damaged or hostile input cannot run away.
#include <gtest/gtest.h>

#include "tests/runtime/zipengine/AddTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"

namespace {

using namespace testing_support::zipengine;

// Ties a harness to one stream operation. The record points at two memory streams inside the
// harness, and the harness points back at the record. The engine gets the streams by address, so
// no open by number is needed to reach them.
struct StreamRun {
    EngineHarness h;
    zabi::StreamOperationRecord record{};

    // `undeflate`: the extract form named "<UNDEFLATE>"; otherwise the add form without a name.
    StreamRun(bool undeflate, const std::string& input, std::size_t position = 0) {
        h.archive = undeflate ? u"<UNDEFLATE>" : u"";
        h.options = undeflate ? zabi::kOptionAlways | zabi::kOptionExtract : zabi::kOptionAddAlways;
        h.memory[1] = MemoryStream{input, position, 0, 0, false};
        h.memory[2] = MemoryStream{};
        // The length counts from the starting position, which must not lie beyond the end of the
        // input or the unsigned subtraction would wrap.
        record.length = input.size() - position;
        record.input = &h.memory[1];
        record.output = &h.memory[2];
        h.streamOperation = &record;
    }
    // A copy would still point to the record and streams of the original, so copying is ruled out.
    StreamRun(const StreamRun&) = delete;
    StreamRun& operator=(const StreamRun&) = delete;
    std::int32_t run() { return h.run(); }
    const std::string& output() { return h.memory[2].data; }
};

// The 7 bytes of "skipped" lie before the starting position, so they must affect neither the
// output nor the CRC. Equality with a single deflate call also means that the engine may not add
// flushes between pieces of input.
TEST(EngineStreamRunTest, DeflateGivesZlibsOneCallRawDeflateFromTheCurrentPosition) {
    const std::string data = textLike(300000);
    for (const int level : {1, 6, 9}) {
        SCOPED_TRACE(level);
        StreamRun run(false, "skipped" + data, 7);
        run.h.level = level;
        run.record.method = 8;
        ASSERT_EQ(run.run(), 1);
        EXPECT_EQ(run.output(), rawDeflate(data, level));
        EXPECT_EQ(run.record.method, 8);
        EXPECT_EQ(run.record.crc, crcOf(data));
    }
}

// `method` goes both ways: it asks for a method and returns the one used. In the first row level 0
// turns the requested 8 into a reported 0.
TEST(EngineStreamRunTest, LevelZeroOrMethodZeroStoresAndSaysSo) {
    for (const auto& [level, method] : {std::pair{0, 8}, std::pair{6, 0}}) {
        StreamRun run(false, "plain bytes");
        run.h.level = level;
        run.record.method = method;
        ASSERT_EQ(run.run(), 1);
        EXPECT_EQ(run.output(), "plain bytes");
        EXPECT_EQ(run.record.method, 0);
        EXPECT_EQ(run.record.crc, crcOf("plain bytes"));
    }
}

TEST(EngineStreamRunTest, UndeflateTakesBackWhatDeflateMadeEncryptedOrNot) {
    const std::string data = textLike(200000);
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted);
        StreamRun deflate(false, data);
        deflate.record.method = 8;
        // The password is set in both rounds, yet encryption depends on the option alone. The
        // plain round shows this by its size, while the encrypted one is 12 bytes longer.
        deflate.h.password = u"pw";
        if (encrypted)
            deflate.h.options |= zabi::kOptionEncrypt;
        ASSERT_EQ(deflate.run(), 1);
        EXPECT_EQ(deflate.output().size(), rawDeflate(data, 6).size() + (encrypted ? 12 : 0));
        EXPECT_EQ(deflate.h.eventsOf(zabi::kProgressOther).size(), encrypted ? 1u : 0u);

        StreamRun undeflate(true, deflate.output());
        // For undeflating, bit 0x400 beside the method marks the input as encrypted, so deflated
        // and encrypted data is passed as 0x408.
        undeflate.record.method = 8 | (encrypted ? 0x400 : 0);
        undeflate.record.crc = encrypted ? deflate.record.crc : 0;
        undeflate.h.password = u"pw";
        ASSERT_EQ(undeflate.run(), 1);
        EXPECT_EQ(undeflate.output(), data);
        EXPECT_EQ(undeflate.record.crc, crcOf(data));
        if (!encrypted)
            continue;
        // One wrong password in 256 passes the check byte: the first of a few that fails counts.
        bool refused = false;
        // Eight passwords are tried, and it is enough that one is turned away at the check byte.
        // One that slips through must still fail, only with another result, and the loop moves on.
        for (const char16_t c : std::u16string(u"abcdefgh")) {
            StreamRun wrong(true, deflate.output());
            wrong.record.method = 8 | 0x400;
            wrong.record.crc = deflate.record.crc;
            wrong.h.password = u"not it " + std::u16string(1, c);
            const std::int32_t result = wrong.run();
            EXPECT_NE(result, 1);
            if (result != -zabi::kPasswordFailed)
                continue;
            const std::vector<StatusEvent> messages = wrong.h.eventsOf(zabi::kMessage);
            ASSERT_EQ(messages.size(), 1u);
            // The message carries the same error code as the result, with the run-failure mark
            // added to it by a bitwise or.
            EXPECT_EQ(messages[0].argument1, zabi::kPasswordFailed | zabi::kRunFailureMark);
            refused = true;
            break;
        }
        EXPECT_TRUE(refused);
    }
}

// A claimed length of 40 allows at most 40 * 1032 = 41280 bytes of output, far below the
// 50,000,000 zeros the data would expand to. The second row fails at once, because its first three
// bits name a block type that deflate reserves.
TEST(EngineStreamRunTest, UndeflateStopsAtTheDeflateCeilingAndRefusesDamagedData) {
    const std::string zeros = rawDeflate(std::string(50'000'000, '\0'), 9);
    struct Row {
        const char* label;
        std::string input;
        std::uint64_t length;
        std::int32_t result;
    };
    const Row rows[] = {
        {"past 1032 times its length", zeros, 40, -zabi::kInvalidZip},
        {"not deflate data", std::string("\xff\xff\xff\xff", 4) + textLike(100), 104,
         -zabi::kInvalidZip},
        {"cut short", rawDeflate(textLike(50000), 6).substr(0, 300), 300, -zabi::kInvalidZip},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        StreamRun run(true, row.input);
        run.record.method = 8;
        // Replaces the length set by the constructor, so that the first row can claim fewer bytes
        // than its stream holds.
        run.record.length = row.length;
        EXPECT_EQ(run.run(), row.result);
        EXPECT_LE(run.output().size(), row.length * 1032);
        EXPECT_EQ(run.h.eventsOf(zabi::kMessage).size(), 1u);
    }
}

}  // namespace
