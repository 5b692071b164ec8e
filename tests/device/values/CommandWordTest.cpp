/*
 * Checks how a value's serial code, length, sign and form are packed into one command word, and
 * which page goes with it. The parameterized test fills a StubValue, builds the word and compares
 * it with a written-out constant. The two single tests show that the word is state kept between
 * builds: it changes when it is rebuilt, and parts of it may survive the rebuild.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "tests/device/StubValue.h"

namespace {

// An empty count means that the value reports no number of elements; word and page are the
// expected results.
struct WordCase {
    int serialCode;
    int length;
    bool isSigned;
    bool multiElement;
    bool packet;
    std::optional<int> count;
    bool paged;
    std::uint32_t word;
    int page;
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter when a
// case fails.
void PrintTo(const WordCase& c, std::ostream* os) {
    *os << "code " << c.serialCode << (c.paged ? " paged" : " unpaged");
}

class CommandWord : public testing::TestWithParam<WordCase> {};

TEST_P(CommandWord, IsBuiltFromCodeShapeAndForm) {
    const WordCase& c = GetParam();
    StubValue value(c.serialCode);
    value.SetDataLength(c.length);
    value.SetSigned(c.isSigned);
    if (c.multiElement)
        value.makeMultiElement();
    if (c.packet)
        value.makePacket();
    value.elementCount = c.count;
    value.BuildCommandWord(c.paged);
    EXPECT_EQ(value.CommandWord(), c.word) << std::hex << value.CommandWord();
    EXPECT_EQ(value.Page(), c.page);
    EXPECT_EQ(value.IsPaged(), c.paged);
}

// The code's low byte comes first; 0x100 marks several elements, 0x200 length 2, 0x400 a sign and
// 0x800 a packet. From code 255 on, 0x10000000 is added, and unpaged words carry the low byte plus
// one: 300 is 0x12C, giving 0x2D on page 1, while 255 wraps to 0. The count starts at bit 12 and
// keeps eight bits, so 300 elements become 0x2C.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandWord,
    testing::Values(WordCase{0x40, 1, false, false, false, {}, false, 0x40, 0},
                    WordCase{0x40, 2, true, false, false, {}, false, 0x640, 0},
                    WordCase{0x40, 1, true, false, false, {}, true, 0x440, 0},
                    WordCase{254, 1, false, false, false, {}, false, 0xFE, 0},
                    WordCase{255, 1, false, false, false, {}, false, 0x10000000, 0},
                    WordCase{255, 1, false, false, true, {}, true, 0x100008FF, 0},
                    WordCase{300, 1, false, false, false, {}, false, 0x1000002D, 1},
                    WordCase{300, 1, false, false, false, {}, true, 0x1000002C, 1},
                    WordCase{509, 2, false, false, false, {}, false, 0x100002FE, 1},
                    WordCase{0x1234, 1, false, false, false, {}, true, 0x10000034, 0x12},
                    WordCase{0x10, 1, false, true, false, 16, false, 0x10110, 0},
                    WordCase{0x10, 2, true, true, false, 255, false, 0xFF710, 0},
                    WordCase{0x10, 1, false, true, false, 300, false, 0x2C110, 0}));

// Code 300 starts as 0x2C, with neither the page nor the high flag. Changing the code leaves the
// word stale until BuildCommandWord runs.
TEST(CommandWord, StartsAsTheLowCodeByteAndFollowsCodeChangesOnlyWhenRebuilt) {
    StubValue value(300);
    EXPECT_EQ(value.CommandWord(), 0x2Cu);
    value.SetSerialCode(0x41);
    EXPECT_EQ(value.CommandWord(), 0x2Cu);
    value.BuildCommandWord(false);
    EXPECT_EQ(value.CommandWord(), 0x41u);
}

// The first build puts 7 into the count field as 0x7000. The second has no count to write and must
// leave that field alone.
TEST(CommandWord, NumberKeepsTheCountFieldAsItWas) {
    StubValue value(0x10);
    value.elementCount = 7;
    value.BuildCommandWord(false);
    value.elementCount.reset();
    value.BuildCommandWord(false);
    EXPECT_EQ(value.CommandWord(), 0x7010u);
}

}  // namespace
