/*
 * Checks the two Windows-1252 converters, one on standard strings and one on Qt types, for
 * lossless bytes and for the question mark that replaces characters the code page lacks.
 */
#include <gtest/gtest.h>

#include "platform/text/Windows1252.h"
#include "platform/text/Windows1252Text.h"

namespace {

TEST(Windows1252, EveryByteRoundTrips) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    EXPECT_EQ(platform::cp1252::encode(platform::cp1252::decode(all)), all);
    const QByteArray bytes(all.data(), qsizetype(all.size()));
    EXPECT_EQ(platform::encodeWindows1252(platform::decodeWindows1252(bytes)), bytes);
}

TEST(Windows1252, KnownCharacters) {
    // The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no printable character and map to the control
    // character of the same number, which lets them round trip.
    const std::pair<unsigned char, char16_t> table[] = {
        {0x41, u'A'},      {0x80, u'€'},      {0xE8, u'è'},      {0xC8, u'È'},
        {0x9F, u'Ÿ'},      {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'},
        {0x90, u'\u0090'}, {0x9D, u'\u009D'}, {0xB0, u'°'},      {0x99, u'™'}};
    for (const auto& [byte, ch] : table) {
        EXPECT_EQ(platform::cp1252::decode(byte), ch) << int(byte);
        // Where char is signed, 0xE8 would compare as -24 without this cast.
        EXPECT_EQ(static_cast<unsigned char>(platform::cp1252::encode(ch)), byte) << int(byte);
    }
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(platform::encodeWindows1252(u"Ω=1"), QByteArray("?=1"));
    EXPECT_EQ(platform::encodeWindows1252(u"\u0085"), QByteArray("?"));  // C1 control not in 1252
    // A character beyond the basic plane is one character, so one "?".
    EXPECT_EQ(platform::encodeWindows1252(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                            "b")),
              QByteArray("a?b"));
    EXPECT_EQ(platform::decodeWindows1252("caff\xE8"), QStringLiteral("caffè"));
}

}  // namespace
