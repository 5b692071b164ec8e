/*
 * Checks the rules behind the numeric fields as plain functions, with no widget or event involved.
 * Each call gets the text, the stored value where one is needed, the Settings and the separators,
 * and returns the outcome, so a row of a table is a complete case. Text is parsed, snapped to the
 * step and then limited; whatever fails to give a finite number falls back to the stored value, or
 * to 0 on entry. Tests that read or write text run with both pairs of separators, the others once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controls/entry/numeric/NumericRules.h"
#include "platform/text/NumberText.h"

namespace {

using namespace controls::numeric_rules;
using platform::FormatSettings;

// The decimal separator comes first and the thousands separator second; the Italian pair is the
// same two characters swapped.
const FormatSettings kPoint{u'.', u','};
const FormatSettings kItalian{u',', u'.'};

// The rows below are written with "."; each run reads them in its own separators.
QString local(const char* text, const FormatSettings& format) {
    QString s = QString::fromUtf8(text);
    for (QChar& c : s) {
        // Only "." is replaced. A "," in a row would stay as it is and mean something different in
        // each run.
        if (c == u'.')
            c = format.decimalSeparator;
    }
    return s;
}

// Limits of 0 and 0 mean that nothing limits. The unit fields and disableLimit keep their
// defaults.
Settings range(double precision, double minValue, double maxValue) {
    Settings s;
    s.precision = precision;
    s.minValue = minValue;
    s.maxValue = maxValue;
    return s;
}

class NumericRules : public testing::TestWithParam<FormatSettings> {
protected:
    const FormatSettings& format() const { return GetParam(); }
};

TEST(NumericSnap, TiesGoUpAndTheQuotientIsTakenInDoubles) {
    struct Case {
        double x;
        double precision;
        double expected;
    };
    // -1.25 / 0.5 = -2.5 goes up to -2 steps, which is -1, and -7 / 2 = -3.5 goes to -3 steps,
    // which is -6. Step 0 leaves the number alone. Some results are written as products because
    // EXPECT_EQ compares exactly and a product of doubles need not equal the decimal literal.
    const Case cases[] = {{1.25, 0.5, 1.5}, {-1.25, 0.5, -1},       {2.25, 0.1, 0.1 * 22},
                          {7, 2, 8},        {1.2, 0.5, 1},          {1.3, 0, 1.3},
                          {-7, 2, -6},      {600, 0.1, 0.1 * 6000}, {0.26, 0.5, 0.5}};
    for (const Case& c : cases)
        EXPECT_EQ(snap(c.x, c.precision), c.expected) << c.x << " at " << c.precision;
}

TEST_P(NumericRules, EnterPutsTheSnappedValueOrTheNearerLimitInPlace) {
    struct Case {
        const char* typed;
        double precision, minValue, maxValue;
        // The value a text falls back to when it does not parse. It has no effect on the rows
        // whose text is a number.
        double storedBefore;
        const char* text;
        double stored;
    };
    // 700 lies above 600 and 0 below 0.1, so each takes the limit it passed. 7 / 2 = 3.5 goes up
    // to 4 steps, which is 8.
    const Case cases[] = {
        {"1.2", 0.5, 0, 10, 0, "1", 1},
        {"1.25", 0.5, 0, 10, 0, "1.5", 1.5},
        {"700", 0.1, 0.1, 600, 5, "600", 600},
        {"0", 0.1, 0.1, 600, 5, "0.1", 0.1},
        {"", 0.1, 0.1, 600, 5, "5", 5},
        {"abc", 0.1, 0.1, 600, 5, "5", 5},
        // A text that does not parse shows the stored value, limited.
        {"", 0.1, 0.1, 600, 700, "600", 600},
        // Both limits 0: nothing limits.
        {"-12.34", 0.01, 0, 0, 0, "-12.34", -12.34},
        {"7", 2, 0, 0, 0, "8", 8},
    };
    for (const Case& c : cases) {
        const Outcome out = enter(local(c.typed, format()), c.storedBefore,
                                  range(c.precision, c.minValue, c.maxValue), format());
        EXPECT_EQ(out.text, local(c.text, format())) << c.typed;
        EXPECT_DOUBLE_EQ(out.stored, c.stored) << c.typed;
    }
}

TEST_P(NumericRules, DisableLimitTakesAnOutOfRangeValue) {
    Settings s = range(0.1, 0.1, 600);
    // The limits stay set and are only ignored, so 700 passes although the maximum is 600.
    s.disableLimit = true;
    EXPECT_EQ(enter(u"700", 5, s, format()).stored, 700);
}

TEST_P(NumericRules, LeavingWithoutValidationStoresUnlimitedAndWithItDiscards) {
    const Settings s = range(0.1, 0.1, 600);
    // Leaving does not limit as Enter does: the same 700 with the same settings gives 600 on
    // Enter.
    const Outcome taken = exit(u"700", 5, false, s, format());
    EXPECT_EQ(taken.text, u"700");
    EXPECT_EQ(taken.stored, 700);
    const Outcome discarded = exit(u"700", 5, true, s, format());
    EXPECT_EQ(discarded.text, u"5");
    EXPECT_EQ(discarded.stored, 5);
}

TEST_P(NumericRules, EntryMakesAnUnparsableTextZero) {
    const Settings s = range(0.5, 0, 10);
    EXPECT_EQ(entryValue(u"", s, format()), 0);
    // A text that only ends in a digit is not read in part: "x1" gives 0 and not 1.
    EXPECT_EQ(entryValue(u"x1", s, format()), 0);
    EXPECT_EQ(entryValue(local("2.5", format()), s, format()), 2.5);
}

TEST_P(NumericRules, BarShownAsPsiReadsBack) {
    Settings s = range(0.01, 0, 0);
    s.measureUnitEnable = true;
    s.measureUnitSystem = muBar;
    s.measureUnitUser = muPsi;
    const QString shown = shownText(1, s, format());
    EXPECT_EQ(shown, local("14.5", format()));
    // 14.5 psi is about 0.9997 bar; snapping to 0.01 bar brings it back to 1, so the rounded
    // display does not shift the value. The 7 is what a failed parse would give.
    EXPECT_DOUBLE_EQ(textValue(shown, 7, s, format()), 1);
}

// A number too large for the step overflows when snapped; it must count as text that does not
// parse, never as a value to store.
TEST_P(NumericRules, ANumberThatOverflowsWhenSnappedIsNotAValue) {
    // 1e308 / 0.1 is 1e309, above the largest double of about 1.8e308, so the quotient is
    // infinite. The number by itself is still finite.
    const Settings s = range(0.1, 0, 0);
    const QString huge = QStringLiteral("1e308");
    EXPECT_FALSE(parsedValue(huge, s, format()));
    EXPECT_EQ(textValue(huge, 3, s, format()), 3);
    const Outcome entered = enter(huge, 3, s, format());
    EXPECT_EQ(entered.stored, 3);
    EXPECT_EQ(entered.text, u"3");
    const Outcome left = exit(huge, 3, false, s, format());
    EXPECT_EQ(left.stored, 3);
    EXPECT_EQ(left.text, u"3");
    EXPECT_EQ(entryValue(huge, s, format()), 0);
    EXPECT_FALSE(settledValue(1e308, s));
    // With step 0 nothing is divided, so infinity and NaN have to be refused for themselves.
    EXPECT_FALSE(settledValue(std::numeric_limits<double>::infinity(), range(0, 0, 0)));
    EXPECT_FALSE(settledValue(std::nan(""), range(0, 0, 0)));
}

TEST(NumericLimits, ALimitNeverCrossesTheOtherNorLeavesTheFiniteRange) {
    Settings fresh;
    // Both limits start at 0, so a minimum of 5 is above the maximum. The maximum has to be raised
    // first.
    EXPECT_FALSE(acceptsMinValue(5, fresh));
    EXPECT_TRUE(acceptsMaxValue(10, fresh));
    // The functions only answer whether a limit would do. Storing it is up to the caller, as here.
    fresh.maxValue = 10;
    EXPECT_TRUE(acceptsMinValue(5, fresh));
    fresh.minValue = 5;
    EXPECT_FALSE(acceptsMaxValue(4, fresh));
    // Equal limits are allowed; only a maximum below the minimum is refused.
    EXPECT_TRUE(acceptsMaxValue(5, fresh));
    EXPECT_FALSE(acceptsMinValue(std::nan(""), fresh));
    EXPECT_FALSE(acceptsMinValue(-std::numeric_limits<double>::infinity(), fresh));
    EXPECT_FALSE(acceptsMaxValue(std::numeric_limits<double>::infinity(), fresh));
}

TEST_P(NumericRules, TheKeyFilterLetsThroughOnlyWhatTheStepAndLimitsAllow) {
    const QChar dec = format().decimalSeparator;
    const QChar thousands = format().thousandSeparator;
    struct Case {
        const char* text;
        int selectionStart, selectionLength;
        QChar typed;
        Settings settings;
        // A null QChar means that the character is swallowed. Otherwise this is the character that
        // reaches the text, which may differ from the typed one.
        QChar expected;
    };
    // These limits alone would refuse a minus, as the row with the same numbers shows. With
    // disableLimit it is let through.
    Settings disabled = range(0.1, 0.1, 600);
    disabled.disableLimit = true;
    // Either separator comes out as the decimal one, unless the step is 0.000001 or a whole 1, or
    // the text keeps a separator outside the selection. A selection covering the old separator or
    // minus makes room for a new one. A minus is taken only at position 0, and a minimum of
    // exactly 0 under a maximum of 600 refuses it.
    const Case cases[] = {
        {"12", 2, 0, u'7', range(0.1, 0.1, 600), u'7'},
        {"12", 2, 0, QChar(kBackspace), range(0.1, 0.1, 600), QChar(kBackspace)},
        {"12", 2, 0, QChar(kEnter), range(0.1, 0.1, 600), QChar(kEnter)},
        {"12", 2, 0, u'a', range(0.1, 0.1, 600), QChar()},
        {"12", 2, 0, u'e', range(0, 0, 0), QChar()},
        {"12", 2, 0, u'+', range(0, 0, 0), QChar()},
        {"12", 2, 0, u' ', range(0, 0, 0), QChar()},
        // Paste, copy and cut arrive as control characters.
        {"12", 2, 0, QChar(0x16), range(0, 0, 0), QChar()},
        {"12", 2, 0, QChar(0x03), range(0, 0, 0), QChar()},
        {"12", 2, 0, dec, range(0.1, 0.1, 600), dec},
        {"12", 2, 0, thousands, range(0.1, 0.1, 600), dec},
        {"12", 2, 0, dec, range(0, 0, 0), dec},
        {"12", 2, 0, dec, range(1, 0, 10), QChar()},
        {"12", 2, 0, dec, range(0.000001, 0, 10), QChar()},
        {"1.2", 3, 0, dec, range(0.1, 0, 10), QChar()},
        {"1.2", 3, 0, thousands, range(0.1, 0, 10), QChar()},
        {"1.2", 1, 1, dec, range(0.1, 0, 10), dec},
        {"1.2", 0, 3, dec, range(0.1, 0, 10), dec},
        {"12", 0, 0, u'-', range(0, 0, 0), u'-'},
        {"12", 0, 0, u'-', range(0.01, -100, 0), u'-'},
        {"12", 0, 0, u'-', disabled, u'-'},
        {"12", 0, 0, u'-', range(0.1, 0.1, 600), QChar()},
        {"12", 0, 0, u'-', range(0.1, 0, 600), QChar()},
        {"12", 1, 0, u'-', range(0, 0, 0), QChar()},
        {"-12", 0, 0, u'-', range(0, 0, 0), QChar()},
        {"-12", 0, 1, u'-', range(0, 0, 0), u'-'},
        {"-12", 0, 3, u'-', range(0, 0, 0), u'-'},
    };
    for (const Case& c : cases) {
        const QString text = local(c.text, format());
        const Typing typing{text, c.selectionStart, c.selectionLength};
        EXPECT_EQ(filterTypedCharacter(c.typed, typing, c.settings, format()), c.expected)
            << c.text << " [" << c.selectionStart << "," << c.selectionLength << "] "
            << QString(c.typed).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, NumericRules, testing::Values(kPoint, kItalian),
                         [](const testing::TestParamInfo<FormatSettings>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // separator is spelled as a word.
                             return info.param.decimalSeparator == u'.' ? std::string("Point")
                                                                        : std::string("Comma");
                         });

}  // namespace
