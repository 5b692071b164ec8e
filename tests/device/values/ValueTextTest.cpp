/*
 * Checks how text becomes numbers and numbers become text: user floats, hexadecimal tokens, whole
 * hex lines, element keys and the rounding of user values to int. The larger groups are
 * table-driven: a case struct pairs a text with an optional result, PrintTo puts the text into
 * failure messages, and one parameterized test runs every row. An empty optional means the text
 * must be refused. Outputs start with a sentinel, which lets the float and token tests tell a
 * written result from one left alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include <cmath>
#include <limits>

#include "device/values/ValueText.h"
#include "device/values/conversion/RawRounding.h"
#include "platform/text/FormatSettings.h"

namespace {

using device::ElementKey;
using device::HcfLine;
using device::ParseHexToken;
using device::TakeHcfValues;

struct FloatCase {
    const char* text;
    std::optional<double> expected;
};

// The quotes keep an empty text and a text of blanks apart in a failure message.
void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class UserFloatText : public testing::TestWithParam<FloatCase> {};

// The result must not depend on the separators of the user interface.
TEST_P(UserFloatText, ParsesTheSameUnderEitherSeparator) {
    const FloatCase& c = GetParam();
    // The second pass swaps the two characters, and each pass parses while its own settings object
    // is alive.
    for (const platform::FormatSettings settings :
         {platform::FormatSettings{u'.', u','}, platform::FormatSettings{u',', u'.'}}) {
        platform::ScopedFormatSettings pinned(settings);
        // No expected value is -777, so the check below proves that a refused text returns false
        // and also leaves the output as it was.
        double value = -777;
        const bool parsed = TryParseUserFloat(QString::fromUtf8(c.text), value);
        EXPECT_EQ(parsed, c.expected.has_value());
        EXPECT_EQ(value, c.expected.value_or(-777));
    }
}

// Either character may mark the fraction, but just one of them may appear: 12.5 and 12,5 both give
// 12.5, while 1.234,5 is refused. Blanks around the number are dropped, blanks inside it are not.
// The word forms, hexadecimal floats and 1e999, which overflows a double, are refused too.
INSTANTIATE_TEST_SUITE_P(
    Texts, UserFloatText,
    testing::Values(FloatCase{"12.5", 12.5}, FloatCase{"12,5", 12.5}, FloatCase{" -3 ", -3},
                    FloatCase{"+0.25", 0.25}, FloatCase{"1.23457e+06", 1234570},
                    FloatCase{"1e-3", 0.001}, FloatCase{"7", 7}, FloatCase{"", std::nullopt},
                    FloatCase{"  ", std::nullopt}, FloatCase{"12a", std::nullopt},
                    FloatCase{"1.2.3", std::nullopt}, FloatCase{"1.234,5", std::nullopt},
                    FloatCase{"1 2", std::nullopt}, FloatCase{"inf", std::nullopt},
                    FloatCase{"nan", std::nullopt}, FloatCase{"0x1p3", std::nullopt},
                    FloatCase{"1e999", std::nullopt}, FloatCase{"+-1", std::nullopt}));

struct TokenCase {
    int n;
    const char* line;
    // Empty when the line has no n-th token. A token that exists but cannot be read is expected as
    // 0.
    std::optional<int> expected;
};

void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.n << " of \"" << c.line << '"';
}

class HexToken : public testing::TestWithParam<TokenCase> {};

TEST_P(HexToken, ReadsTheNthToken) {
    const TokenCase& c = GetParam();
    int value = -777;
    EXPECT_EQ(GetHexToken(c.n, QString::fromUtf8(c.line), value), c.expected.has_value());
    EXPECT_EQ(value, c.expected.value_or(-777));
}

// Tokens count from 0 and runs of blanks or tabs separate them, so token 2 of the padded line is
// FF. G1, 0x10 and a number over 32 bits count as found and give 0, whereas an index past the end
// or below 0 answers false and leaves the output alone. FFFFFFFE is taken as a bit pattern, hence
// -2.
INSTANTIATE_TEST_SUITE_P(
    Lines, HexToken,
    testing::Values(TokenCase{0, "F0 40 FF 1 1 3C", 0xF0}, TokenCase{5, "F0 40 FF 1 1 3C", 0x3C},
                    TokenCase{6, "F0 40 FF 1 1 3C", std::nullopt},
                    TokenCase{2, "  F0   40\tff  ", 0xFF},
                    TokenCase{3, "  F0   40\tff  ", std::nullopt}, TokenCase{1, "F0 G1 3", 0},
                    TokenCase{1, "F0 123456789", 0}, TokenCase{1, "F0 0x10", 0},
                    TokenCase{1, "F0 FFFFFFFE", -2}, TokenCase{0, "", std::nullopt},
                    TokenCase{0, "   ", std::nullopt}, TokenCase{-1, "F0", std::nullopt}));

// An unreadable token is an empty optional here, not the 0 that GetHexToken gives. The limit is on
// the value, not on the digit count: 000000001 has nine digits and gives 1, while 123456789 needs
// more than 32 bits.
TEST(HexTokenParsing, AcceptsOnlyOneWholeNumberOf32Bits) {
    EXPECT_EQ(ParseHexToken(u"3C"), 0x3C);
    EXPECT_EQ(ParseHexToken(u"ffffffff"), -1);
    EXPECT_EQ(ParseHexToken(u"000000001"), 1);
    for (const char16_t* bad : {u"", u"G1", u"3C 12", u"123456789", u"-1", u"0x1", u" 1"})
        EXPECT_EQ(ParseHexToken(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

TEST(HcfLine, WritesUpperCaseHexOfThe32BitPattern) {
    const std::vector<int> number{0xF0, 0x40, 0xFF, 1, 1, 60};
    EXPECT_EQ(HcfLine(number), QStringLiteral("F0 40 FF 1 1 3C"));
    // -2 is written as its two's complement pattern FFFFFFFE, which the token tests above read
    // back as -2.
    const std::vector<int> negative{0xF0, 0x1000002D, 0xFFFF, 1, 1, -2};
    EXPECT_EQ(HcfLine(negative), QStringLiteral("F0 1000002D FFFF 1 1 FFFFFFFE"));
    EXPECT_EQ(HcfLine({}), QString());
}

struct ValuesCase {
    const char* rest;
    std::optional<std::vector<int>> values;
};

void PrintTo(const ValuesCase& c, std::ostream* os) {
    *os << '"' << c.rest << '"';
}

class HcfValues : public testing::TestWithParam<ValuesCase> {};

// Three values off the rest of a line: tokens end at single blanks, the rest of the line is the
// last one taken, and empty or missing tokens are 0.
TEST_P(HcfValues, AreTakenInOrder) {
    const ValuesCase& c = GetParam();
    // The view below does not own its characters, so this string has to stay alive until the
    // values are taken.
    const QString text = QString::fromLatin1(c.rest);
    QStringView rest = text;
    std::vector<int> values(3, -7);
    const bool taken = TakeHcfValues(rest, values);
    EXPECT_EQ(taken, c.values.has_value());
    // After a refusal the contents of the vector are not checked, so nothing here fixes what they
    // are.
    if (c.values) {
        EXPECT_EQ(values, *c.values);
    }
}

// The two blanks in "1  3" enclose an empty token, giving 1, 0, 3, so blanks are not merged as
// they are for GetHexToken. Text after the third token is not looked at: ZZ passes as the fifth
// token but is refused as the second. 100000000 needs 33 bits and is refused, as is a sign.
INSTANTIATE_TEST_SUITE_P(Rests, HcfValues,
                         testing::Values(ValuesCase{"1 2 FF", std::vector<int>{1, 2, 0xFF}},
                                         ValuesCase{"1 2 3 4 ZZ", std::vector<int>{1, 2, 3}},
                                         ValuesCase{"1", std::vector<int>{1, 0, 0}},
                                         ValuesCase{"", std::vector<int>{0, 0, 0}},
                                         ValuesCase{"1  3", std::vector<int>{1, 0, 3}},
                                         ValuesCase{"a FFFFFFFF 0", std::vector<int>{10, -1, 0}},
                                         ValuesCase{"1 ZZ 3", std::nullopt},
                                         ValuesCase{"1 2 3Z", std::nullopt},
                                         ValuesCase{"1 100000000 3", std::nullopt},
                                         ValuesCase{"+1 2 3", std::nullopt}));

TEST(ElementKeys, AppendIndicesWithoutLeadingZeros) {
    EXPECT_EQ(ElementKey(QStringLiteral("RifGiri"), 7), QStringLiteral("RifGiri7"));
    EXPECT_EQ(ElementKey(QStringLiteral("MAP"), 10, 0), QStringLiteral("MAP10_0"));
    // The smallest int has no positive counterpart, so code that negates it first would overflow.
    // It must come out with its sign and all its digits.
    EXPECT_EQ(ElementKey(QStringLiteral("M"), std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max()),
              QStringLiteral("M-2147483648_2147483647"));
}

TEST(UserRounding, GoesHalfAwayFromZeroAndStaysInRange) {
    struct Case {
        double value;
        int expected;
    };
    // Converting NaN or 1e12 straight to int is undefined behaviour in C++, so both need an answer
    // of their own: NaN gives 0 and a value outside the int range gives the nearer limit.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{2.5, 3}, Case{-2.5, -3}, Case{2.4, 2}, Case{-0.4, 0}, Case{nan, 0},
                         Case{1e12, std::numeric_limits<int>::max()},
                         Case{-1e12, std::numeric_limits<int>::min()}})
        EXPECT_EQ(device::roundUserToInt(c.value), c.expected) << c.value;
}

}  // namespace
