/*
 * Checks ConvertMeasureUnit() with tables of unit pairs, values and precisions that all run
 * through one parameterised test. The tables separate three matters: the conversion itself, the
 * choice of the digit to round to, and the cases that skip conversion or rounding. The rounding
 * tables use muKelvin to muCelsius, a pair whose value is not converted but is still rounded, so
 * the result shows the rounding alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "device/values/conversion/MeasureUnit.h"

namespace {

struct UnitCase {
    TEnumMeasureUnit from;
    TEnumMeasureUnit to;
    double value;
    // Not the step of the result. Below 1 the digit kept is coarser: 0.1 rounds to whole numbers,
    // 0.01 to tenths, 0.001 to hundredths, and 0.05 to tenths as well. From 1 up it is the power
    // of ten at or below the precision, so 5 rounds to ones and 10 to tens. Zero and less mean no
    // rounding.
    double precision;
    double expected;
};

// The rows have no names and are numbered in the test list, so this text is what identifies a
// failing one. Inserting a row shifts the numbers of those after it.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.from << "->" << c.to << " " << c.value << " at " << c.precision;
}

// Adds nothing to the GoogleTest base but the parameter type. Each table below attaches to it
// under its own prefix, which must differ from the others.
class ConvertMeasureUnitCases : public testing::TestWithParam<UnitCase> {};

// Exact comparison on purpose: the rounded result must be the double nearest to the decimal
// number, so that it shows as that number and compares equal to its literal.
TEST_P(ConvertMeasureUnitCases, ConvertsAndRounds) {
    const UnitCase& c = GetParam();
    EXPECT_EQ(ConvertMeasureUnit(c.from, c.to, c.value, c.precision), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Conversions, ConvertMeasureUnitCases,
                         testing::Values(UnitCase{muCelsius, muFahrenheit, 21.3, 0.01, 70.3},
                                         UnitCase{muCelsius, muFahrenheit, 21.3, 0.1, 70},
                                         UnitCase{muCelsius, muFahrenheit, 100, 0, 212},
                                         UnitCase{muFahrenheit, muCelsius, 212, 0.01, 100},
                                         UnitCase{muFahrenheit, muCelsius, 50, 0.001, 10},
                                         UnitCase{muBar, muPsi, 2, 0, 2 * 14.5037738},
                                         UnitCase{muMilliBar, muMilliPsi, 1000, 0.1, 14504},
                                         UnitCase{muMilliBarOnV, muMilliPsiOnV, 10, 0.01, 145},
                                         UnitCase{muPsi, muBar, 100, 0.001, 6.89},
                                         UnitCase{muMilliPsi, muMilliBar, 1, 0, 0.0689475729},
                                         UnitCase{muMilliPsiOnV, muMilliBarOnV, 1000, 0.1, 69},
                                         UnitCase{muBar, muMilliBar, 1.2345, 0, 1234.5},
                                         UnitCase{muMilliBar, muBar, 1234.5, 0, 1.2345}));

INSTANTIATE_TEST_SUITE_P(WithoutConversion, ConvertMeasureUnitCases,
                         testing::Values(UnitCase{muCelsius, muCelsius, 21.34, 0.01, 21.34},
                                         UnitCase{muNone, muFahrenheit, 21.34, 0.01, 21.34},
                                         UnitCase{muCelsius, muNone, 21.34, 0.01, 21.34},
                                         UnitCase{muKelvin, muCelsius, 21.34, 0.01, 21.3},
                                         UnitCase{muBar, muKelvin, 21.34, 1, 21}));

// The digit each precision rounds to, shown by rounding 1234.5678 (no half anywhere near).
INSTANTIATE_TEST_SUITE_P(DigitOfPrecision, ConvertMeasureUnitCases,
                         testing::Values(UnitCase{muKelvin, muCelsius, 1234.5678, 0.1, 1235},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 0.01, 1234.6},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 0.001, 1234.57},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 1e-4, 1234.568},
                                         UnitCase{muKelvin, muCelsius, 1234.56789, 1e-5, 1234.5679},
                                         UnitCase{muKelvin, muCelsius, 0.12345678, 1e-6, 0.123457},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 0.05, 1234.6},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 0.0625, 1234.6},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 0.25, 1235},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 0.5, 1235},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 1, 1235},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 5, 1235},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 10, 1230},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 100, 1200}));

// A value exactly between two results goes to the even digit: 2.5 gives 2 and 3.5 gives 4. The
// rule applies to the digit being rounded, so 250 at 100 counts as 2.5 hundreds and gives 200. All
// inputs here are exact in binary, so they are true halves.
INSTANTIATE_TEST_SUITE_P(HalvesToEven, ConvertMeasureUnitCases,
                         testing::Values(UnitCase{muKelvin, muCelsius, 2.5, 1, 2},
                                         UnitCase{muKelvin, muCelsius, 3.5, 1, 4},
                                         UnitCase{muKelvin, muCelsius, -2.5, 1, -2},
                                         UnitCase{muKelvin, muCelsius, 250, 100, 200},
                                         UnitCase{muKelvin, muCelsius, 0.25, 0.01, 0.2}));

// Precisions that name no usable digit convert without rounding.
INSTANTIATE_TEST_SUITE_P(NoRounding, ConvertMeasureUnitCases,
                         testing::Values(UnitCase{muKelvin, muCelsius, 1234.5678, 0, 1234.5678},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, -0.1, 1234.5678},
                                         UnitCase{muKelvin, muCelsius, 1234.5678,
                                                  std::numeric_limits<double>::quiet_NaN(),
                                                  1234.5678},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 1e-30, 1234.5678},
                                         UnitCase{muKelvin, muCelsius, 1234.5678, 1e30, 1234.5678},
                                         UnitCase{muCelsius, muFahrenheit, 10, 1e-25, 50}));

}  // namespace
