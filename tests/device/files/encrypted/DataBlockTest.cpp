/*
 * Pins down the memory layout of DataBlock: a four-byte little-endian count followed by that many
 * plain bytes. The cases build blocks from plain bytes, from raw bytes and by size, then look at
 * them through both the plain and the whole view. They also separate a null block from an empty
 * one and check that copies can be edited independently.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "device/files/encrypted/DataBlock.h"

namespace {

TEST(DataBlock, HoldsTheLittleEndianCountThenThePlainBytes) {
    // The explicit length 3 carries the embedded zero; taken as a C string the text would end
    // after "a".
    const DataBlock block = DataBlock::fromPlain(QByteArray("a\0b", 3));
    EXPECT_FALSE(block.isNull());
    EXPECT_EQ(block.plainSize(), 3);
    // The literal is split because a hex escape takes in all hex digits that follow, so "\x00a"
    // would become one character.
    EXPECT_EQ(block.whole(), QByteArray("\x03\x00\x00\x00"
                                        "a\0b",
                                        7));
    EXPECT_EQ(block.plain().toByteArray(), QByteArray("a\0b", 3));
    // Blocks are handed on as terminated text: a zero byte follows that n does not count.
    EXPECT_EQ(block.whole().constData()[7], '\0');
}

TEST(DataBlock, TheNullBlockHasNoBytesAtAll) {
    DataBlock block;
    EXPECT_TRUE(block.isNull());
    EXPECT_EQ(block.plainSize(), 0);
    EXPECT_TRUE(block.plain().isEmpty());
    EXPECT_TRUE(block.whole().isEmpty());
    EXPECT_TRUE(block.mutablePlain().empty());
    // An empty block still owns its four prefix bytes, which is what sets it apart from the null
    // block.
    EXPECT_NE(block, DataBlock::fromPlain(""));
    EXPECT_EQ(DataBlock::fromPlain("").whole(), QByteArray(4, '\0'));
}

TEST(DataBlock, RawBytesAreAdoptedOnlyWhenThePrefixMatches) {
    // The count must equal the bytes that follow it: "02000000616263" announces two but carries
    // three, and "04000000616263" announces four. "000000" is too short to hold a prefix.
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"000000", false},
        {"ffffffff", false},  // negative count
        {"02000000616263", false},
        {"04000000616263", false},
        {"00000000", true},
        {"03000000616263", true},
    };
    for (const auto& [hex, valid] : cases) {
        SCOPED_TRACE(hex);
        const QByteArray raw = QByteArray::fromHex(hex);
        const std::optional<DataBlock> block = DataBlock::fromRaw(raw);
        ASSERT_EQ(block.has_value(), valid);
        if (valid) {
            EXPECT_EQ(block->whole(), raw);
        }
    }
}

TEST(DataBlock, EditsInPlaceTouchOnlyThatBlock) {
    DataBlock original = DataBlock::fromPlain("S19");
    DataBlock copy = original;
    // The edit goes through the copy, so the original must still read "S19" afterwards.
    copy.mutablePlain()[2] = '2';
    EXPECT_EQ(copy.plain().toByteArray(), QByteArray("S12"));
    EXPECT_EQ(copy.whole().first(4), QByteArray("\x03\x00\x00\x00", 4));
    EXPECT_EQ(original.plain().toByteArray(), QByteArray("S19"));
}

TEST(DataBlock, SizesThePrefixCannotCountAreRefused) {
    EXPECT_THROW(DataBlock::ofSize(-1), std::length_error);
    EXPECT_THROW(DataBlock::ofSize(DataBlock::kMaxPlainSize + 1), std::length_error);
    EXPECT_EQ(DataBlock::ofSize(2).whole(), QByteArray("\x02\x00\x00\x00\x00\x00", 6));
}

}  // namespace
