/*
 * Checks the conversions between doubles and text, and the truncation of doubles to 32 bits.
 * floatToText and textToFloat follow format settings, either passed in or pinned by a
 * ScopedFormatSettings, while fileFloatToText and fileTextToFloat use a point whatever is pinned.
 * Tables of values drive the parameterized tests, and round trips tie each writer to its reader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "platform/text/NumberText.h"

using platform::FormatSettings;

namespace {

// The two settings use the same two characters in swapped roles, so code that picks the wrong
// separator gives a visibly different result under each.
const FormatSettings kPoint{u'.', u','};
const FormatSettings kComma{u',', u'.'};

struct ShownCase {
    double value;
    const char* withPoint;
    const char* withComma;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// struct. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.value;
}

class FloatToText : public testing::TestWithParam<ShownCase> {};

TEST_P(FloatToText, ShowsGeneralFormWithTheLocaleSeparator) {
    const ShownCase& c = GetParam();
    EXPECT_EQ(platform::floatToText(c.value, kPoint).toStdString(), c.withPoint);
    EXPECT_EQ(platform::floatToText(c.value, kComma).toStdString(), c.withComma);
}

// The results carry at most 15 significant digits: 0.1 + 0.2 is slightly above 0.3 as a double but
// shows as 0.3, and a third shows fifteen 3s. Plain digits reach from 0.0001 up to 15 digits
// before the point; 1e-5 and 1e15 switch to an exponent without plus sign or padding. Negative
// zero loses its sign, and 9.9999999999999999 is already 10 as a double.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToText,
    testing::Values(
        ShownCase{0, "0", "0"}, ShownCase{-0.0, "0", "0"}, ShownCase{12.5, "12.5", "12,5"},
        ShownCase{0.1 + 0.2, "0.3", "0,3"}, ShownCase{-3, "-3", "-3"},
        ShownCase{1e-5, "1E-5", "1E-5"}, ShownCase{0.0001, "0.0001", "0,0001"},
        ShownCase{0.000123, "0.000123", "0,000123"}, ShownCase{1.5e-7, "1.5E-7", "1,5E-7"},
        ShownCase{123456789012345, "123456789012345", "123456789012345"},
        ShownCase{1e15, "1E15", "1E15"}, ShownCase{-2.5e20, "-2.5E20", "-2,5E20"},
        ShownCase{1.0 / 3, "0.333333333333333", "0,333333333333333"},
        ShownCase{9.9999999999999999, "10", "10"}, ShownCase{1000000, "1000000", "1000000"},
        ShownCase{std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
        ShownCase{-std::numeric_limits<double>::infinity(), "-INF", "-INF"}));

// An empty expected value means that the text must be refused.
struct ParsedCase {
    const char* text;
    FormatSettings settings;
    std::optional<double> expected;
};

// The separator is narrowed to char for printing, which loses nothing because both separators used
// here are ASCII.
void PrintTo(const ParsedCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" with '" << char(c.settings.decimalSeparator.unicode()) << "'";
}

class TextToFloat : public testing::TestWithParam<ParsedCase> {};

TEST_P(TextToFloat, AcceptsOnlyPlainNumbersWithTheLocaleSeparator) {
    const ParsedCase& c = GetParam();
    EXPECT_EQ(platform::textToFloat(QString::fromUtf8(c.text), c.settings), c.expected)
        << "text: \"" << c.text << "\"";
}

// Blanks around a number, a leading plus and a missing digit on one side of the separator are
// accepted, but at least one digit is needed. Grouping is refused even with the locale's own
// character, as in "1,000.5" under kPoint. "1e400" is well formed but beyond the largest double,
// about 1.8e308, and gives nothing rather than infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToFloat,
    testing::Values(
        ParsedCase{"12.5", kPoint, 12.5}, ParsedCase{"12,5", kComma, 12.5},
        ParsedCase{"12,5", kPoint, std::nullopt}, ParsedCase{"12.5", kComma, std::nullopt},
        ParsedCase{" -3 ", kPoint, -3.0}, ParsedCase{"+7", kPoint, 7.0},
        ParsedCase{"1E-5", kPoint, 1e-5}, ParsedCase{"2,5e3", kComma, 2500.0},
        ParsedCase{".5", kPoint, 0.5}, ParsedCase{"5.", kPoint, 5.0},
        ParsedCase{"", kPoint, std::nullopt}, ParsedCase{"-", kPoint, std::nullopt},
        ParsedCase{".", kPoint, std::nullopt}, ParsedCase{"1e", kPoint, std::nullopt},
        ParsedCase{"1,000.5", kPoint, std::nullopt}, ParsedCase{"1.000,5", kComma, std::nullopt},
        ParsedCase{"inf", kPoint, std::nullopt}, ParsedCase{"nan", kPoint, std::nullopt},
        ParsedCase{"0x1A", kPoint, std::nullopt}, ParsedCase{"1e400", kPoint, std::nullopt},
        ParsedCase{"1.2.3", kPoint, std::nullopt}, ParsedCase{"12a", kPoint, std::nullopt}));

TEST(NumberText, ShownTextReadsBackUnderEitherSeparator) {
    for (const FormatSettings& settings : {kPoint, kComma}) {
        // None of these values needs more than 15 significant digits, so the shown text loses
        // nothing. A value such as 1.0 / 3 would not come back equal.
        for (double v : {0.1, -12.75, 1e-5, 3.14159265358979, 2.5e20, 123456.0}) {
            const auto back = platform::textToFloat(platform::floatToText(v, settings), settings);
            ASSERT_TRUE(back.has_value());
            EXPECT_DOUBLE_EQ(*back, v);
        }
    }
}

TEST(NumberText, CurrentSettingsArePinnedForAScope) {
    {
        // The calls below pass no settings and so depend on this object being alive. The inner
        // block ends its life before the point settings are pinned, which keeps the two from
        // nesting.
        platform::ScopedFormatSettings comma(kComma);
        EXPECT_EQ(platform::floatToText(12.5), QStringLiteral("12,5"));
        EXPECT_EQ(platform::textToFloat(u"0,25"), 0.25);
    }
    platform::ScopedFormatSettings point(kPoint);
    EXPECT_EQ(platform::floatToText(12.5), QStringLiteral("12.5"));
}

struct FileCase {
    double value;
    const char* text;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.text;
}

class FileFloatText : public testing::TestWithParam<FileCase> {};

// The text keeps six significant digits, so reading it back need not restore the value: 1234567 is
// written as 1.23457e+06, which reads as 1234570. For that reason the round trip compares the text
// written again and not the number.
TEST_P(FileFloatText, WritesPercentGWithAPointUnderAnyLocale) {
    const FileCase& c = GetParam();
    for (const FormatSettings& settings : {kPoint, kComma}) {
        // Pinning each setting in turn proves that the file form ignores it: with kComma in force,
        // 12.5 must still be written with a point.
        platform::ScopedFormatSettings pinned(settings);
        EXPECT_EQ(platform::fileFloatToText(c.value).toStdString(), c.text);
        const auto back = platform::fileTextToFloat(QString::fromLatin1(c.text));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(platform::fileFloatToText(*back), QString::fromLatin1(c.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, FileFloatText,
                         testing::Values(FileCase{12.5, "12.5"}, FileCase{1234567, "1.23457e+06"},
                                         FileCase{0.0001, "0.0001"}, FileCase{1e-5, "1e-05"},
                                         FileCase{-3, "-3"}, FileCase{100000, "100000"},
                                         FileCase{0.1 + 0.2, "0.3"}));

TEST(NumberText, FileReaderRefusesLocaleFormsAndJunk) {
    EXPECT_EQ(platform::fileTextToFloat(u" 2.5 "), 2.5);
    EXPECT_EQ(platform::fileTextToFloat(u"+4"), 4.0);
    // "2,5" is refused because files use the point only, "1.5x" because the whole text must be a
    // number, and "1e999" because it overflows a double.
    for (const char16_t* bad : {u"", u"2,5", u"abc", u"1.5x", u"nan", u"inf", u"1e999", u"+-1"})
        EXPECT_FALSE(platform::fileTextToFloat(bad).has_value())
            << QStringView(bad).toString().toStdString();
}

TEST(NumberText, TruncationIsDefinedForEveryDouble) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut toward zero, so -2.9 gives -2 and not -3. Values beyond the range stop at
    // the nearest limit and NaN gives 0; a plain cast of these would be undefined behaviour in
    // C++.
    const std::pair<double, std::int32_t> cases[] = {{2.9, 2},
                                                     {-2.9, -2},
                                                     {0.0, 0},
                                                     {nan, 0},
                                                     {inf, INT32_MAX},
                                                     {-inf, INT32_MIN},
                                                     {3e9, INT32_MAX},
                                                     {-3e9, INT32_MIN},
                                                     {2147483647.0, INT32_MAX},
                                                     {-2147483648.0, INT32_MIN}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(platform::truncToInt32(value), expected) << value;
}

}  // namespace
