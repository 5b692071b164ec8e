/*
 * Checks formatFloat, which lays a number out by a pattern of digit places, literal text and
 * sections. Each table row is formatted twice, once with a decimal point and once with a decimal
 * comma, so that a separator fixed in the code would show up. The tables cover the program's own
 * patterns, rounding, placeholders, literals and sections, exponents, and the values for which the
 * pattern is given up.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "platform/text/NumberText.h"

using platform::FormatSettings;

namespace {

// The decimal separator comes first, then the one between thousands.
const FormatSettings kPoint{u'.', u','};
const FormatSettings kComma{u',', u'.'};

struct PatternCase {
    const char* pattern;
    double value;
    const char* withPoint;
    const char* withComma;
};

// GoogleTest calls this to name the row in a failure; it finds it by argument type, so it must
// stay in the namespace of PatternCase.
void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << '"' << c.pattern << "\" " << c.value;
}

class FormatFloat : public testing::TestWithParam<PatternCase> {};

TEST_P(FormatFloat, LaysTheRoundedValueOutByThePattern) {
    const PatternCase& c = GetParam();
    // The patterns contain the degree sign, so the bytes are read as UTF-8.
    const QString pattern = QString::fromUtf8(c.pattern);
    EXPECT_EQ(platform::formatFloat(pattern, c.value, kPoint).toStdString(), c.withPoint);
    EXPECT_EQ(platform::formatFloat(pattern, c.value, kComma).toStdString(), c.withComma);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The sign is decided after rounding: -7.5 becomes "-8", but -0.4 rounds to zero and shows no
// minus.
INSTANTIATE_TEST_SUITE_P(ApplicationPatterns, FormatFloat,
                         testing::Values(PatternCase{"##0 °", 12.6, "13 °", "13 °"},
                                         PatternCase{"0.00 V", 2.5, "2.50 V", "2,50 V"},
                                         PatternCase{"#####0.0", 0.25, "0.3", "0,3"},
                                         PatternCase{"####0 Ohm", 1500, "1500 Ohm", "1500 Ohm"},
                                         PatternCase{"###0 sec", 0, "0 sec", "0 sec"},
                                         PatternCase{"#0", -7.5, "-8", "-8"},
                                         PatternCase{"0°", 12.5, "13°", "13°"},
                                         PatternCase{"0°", -12.5, "-13°", "-13°"},
                                         PatternCase{"0°", -0.4, "0°", "0°"}));

// Halves of the exact binary value round away from zero; values stored just below a half do not.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatFloat,
    testing::Values(PatternCase{"##0", 12.5, "13", "13"}, PatternCase{"0", 2.5, "3", "3"},
                    PatternCase{"0.00", 0.125, "0.13", "0,13"},
                    PatternCase{"0.00", 0.375, "0.38", "0,38"},
                    PatternCase{"0.00", 2.675, "2.67", "2,67"}, PatternCase{"0", -0.4, "0", "0"},
                    PatternCase{"0", 9.5, "10", "10"}, PatternCase{"0.0", 9.96, "10.0", "10,0"},
                    PatternCase{"0.00", 0.001, "0.00", "0,00"}));

// Rounding comes before grouping, so 999999.5 becomes 1,000,000 with a new group. A 0 forces a
// digit and a # shows one only if needed: 42 fills "00000" as 00042, while 0 under "#" gives
// nothing. The comma in "V,0" stands before the first digit place and stays literal under both
// settings, and an e without a sign after it is plain text.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, FormatFloat,
    testing::Values(PatternCase{"#,##0", 1234567, "1,234,567", "1.234.567"},
                    PatternCase{"#,##0.00", -1234.5, "-1,234.50", "-1.234,50"},
                    PatternCase{"#,##0", 999999.5, "1,000,000", "1.000.000"},
                    PatternCase{"V,0", 5, "V,5", "V,5"}, PatternCase{"00000", 42, "00042", "00042"},
                    PatternCase{"0", 123456, "123456", "123456"}, PatternCase{"#", 0, "", ""},
                    PatternCase{"#.##", 0.5, ".5", ",5"}, PatternCase{"0.###", 1.5, "1.5", "1,5"},
                    PatternCase{"0.0#", 2, "2.0", "2,0"}, PatternCase{"0e", 3, "3e", "3e"}));

// Sections stand for positive, negative and zero values, split at semicolons outside quotes. The
// negative section replaces the minus sign, so -1.25 gives "(1.3)". A value that rounds to zero,
// such as -0.01 under "0.0", moves to the zero section. A missing or empty section falls back to
// the first one, and there a negative number keeps its minus: "0;;'-'" turns -3 into "-3".
INSTANTIATE_TEST_SUITE_P(LiteralsAndSections, FormatFloat,
                         testing::Values(PatternCase{"'0x'0", 5, "0x5", "0x5"},
                                         PatternCase{"\"#;\"0.0", 2, "#;2.0", "#;2,0"},
                                         PatternCase{"0.0;(0.0);'zero'", 1.25, "1.3", "1,3"},
                                         PatternCase{"0.0;(0.0);'zero'", -1.25, "(1.3)", "(1,3)"},
                                         PatternCase{"0.0;(0.0);'zero'", -0.01, "zero", "zero"},
                                         PatternCase{"0;(0)", -0.4, "0", "0"},
                                         PatternCase{"0;;'-'", -3, "-3", "-3"},
                                         PatternCase{"0;(0);", 0, "0", "0"}));

// E+ shows the exponent's sign in both directions, E- only when it is negative: 12 gives "1.2E1"
// and 0.00012 gives "1.2e-4". The mantissa is rounded after scaling, so 125 becomes 1.25 and then
// "1.3E+2". A zero after the exponent's digits, as in "V0", is literal.
INSTANTIATE_TEST_SUITE_P(Exponents, FormatFloat,
                         testing::Values(PatternCase{"0.00E+00", 1234.5, "1.23E+03", "1,23E+03"},
                                         PatternCase{"0.0e-0", 0.00012, "1.2e-4", "1,2e-4"},
                                         PatternCase{"0.0E-0", 12, "1.2E1", "1,2E1"},
                                         PatternCase{"0.0E+0", 125, "1.3E+2", "1,3E+2"},
                                         PatternCase{"0.00E+00", 0, "0.00E+00", "0,00E+00"},
                                         PatternCase{"0.0E+0 V0", 3, "3.0E+0 V0", "3,0E+0 V0"}));

// An empty pattern, a value of 1e18, infinity and NaN drop the pattern together with its literals,
// so "0 V" gives "1E18" without the unit. Just below that size, 9.999e17 is still laid out by the
// pattern.
INSTANTIATE_TEST_SUITE_P(GeneralFormFallback, FormatFloat,
                         testing::Values(PatternCase{"", 12.5, "12.5", "12,5"},
                                         PatternCase{"0 V", 1e18, "1E18", "1E18"},
                                         PatternCase{"0 V", kNaN, "NAN", "NAN"},
                                         PatternCase{"0", -kInf, "-INF", "-INF"},
                                         PatternCase{"0.00", 9.999e17, "999900000000000000.00",
                                                     "999900000000000000,00"}));

}  // namespace
