/*
 * Feeds packed byte streams to the LZ77 decoder and checks both its result code and the bytes it
 * returns, which are kept even when decoding fails. Small hand-written streams cover the edge
 * cases, and a round trip through the test encoder covers longer input.
 */
#include "zip/files/ResourceDecoder.h"

#include <gtest/gtest.h>

#include "tests/zip/Lz77TestEncoder.h"

namespace {

// Takes int values because braces would reject 0xF0 as a narrowing conversion where char is
// signed.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (const int v : values)
        result.append(static_cast<char>(v));
    return result;
}

TEST(ResourceDecoder, HandMadeStreams) {
    struct Row {
        const char* what;
        QByteArray stream;
        qint32 region;
        qint32 result;
        QByteArray output;
    };
    // Four size bytes, low byte first, precede the data, and the region counts them too. In the
    // first row flag byte 0x07 has three bits set for three literals; in the second, 0x01 marks
    // one literal, then a match adding four bytes. A region of 0 means reading to the input's end.
    const Row rows[] = {
        {"a literal run ending mid-group", bytes({3, 0, 0, 0, 0x07, 'a', 'b', 'c'}), 8, 0, "abc"},
        {"an overlapping match repeats the last byte", bytes({5, 0, 0, 0, 0x01, 'x', 0xF0, 0xF1}),
         8, 0, "xxxxx"},
        {"a match wraps round the ring", bytes({4, 0, 0, 0, 0x00, 0xFF, 0xF1}), 7, 0,
         QByteArray(4, '\0')},
        {"a last match past the size", bytes({3, 0, 0, 0, 0x01, 'x', 0xF0, 0xF1}), 8, -2, "xxxxx"},
        {"the input ends before the region", bytes({3, 0, 0, 0, 0x07, 'a', 'b', 'c'}), 20, -1,
         "abc"},
        {"the size field itself is cut", bytes({3, 0}), 8, -1, ""},
        {"a match missing its second byte", bytes({2, 0, 0, 0, 0x01, 'a', 0xF0}), 7, -2, "a"},
        {"the region stops before the input's end", bytes({2, 0, 0, 0, 0x07, 'a', 'b', 'c'}), 7, 0,
         "ab"},
        {"a whole stream read to the input's end", bytes({3, 0, 0, 0, 0x07, 'a', 'b', 'c'}), 0, 0,
         "abc"},
        {"read to the end with the wrong size", bytes({9, 0, 0, 0, 0x07, 'a', 'b', 'c'}), 0, -2,
         "abc"},
    };
    for (const Row& row : rows) {
        const zip::Unpacked unpacked = zip::UnpackLZ77(row.stream, row.region);
        EXPECT_EQ(unpacked.result, row.result) << row.what;
        EXPECT_EQ(unpacked.bytes, row.output) << row.what;
    }
}

TEST(ResourceDecoder, ExpandsWhatTheTestEncoderPacked) {
    QByteArray text;
    // The line numbers repeat every 17 lines, or 500 bytes, so the encoder finds plenty of
    // matches.
    for (int i = 0; i < 300; ++i)
        text += "line " + QByteArray::number(i % 17) + " of the language block\n";
    const QByteArray packed = testing_support::packLz77(text);
    ASSERT_LT(packed.size(), text.size() / 3);
    for (const qint32 region : {static_cast<qint32>(packed.size()), 0}) {
        // With the exact region the trailing bytes are ignored. With 0 they are decoded as data,
        // so the output no longer fits the stated size and the result is -2.
        const zip::Unpacked unpacked = zip::UnpackLZ77(packed + "trailing bytes", region);
        if (region == 0) {
            EXPECT_EQ(unpacked.result, -2);
        } else {
            EXPECT_EQ(unpacked.result, 0);
            EXPECT_EQ(unpacked.bytes, text);
        }
    }
    EXPECT_EQ(zip::UnpackLZ77(packed, 0).result, 0);
    EXPECT_EQ(zip::UnpackLZ77(packed, 0).bytes, text);
}

}  // namespace
