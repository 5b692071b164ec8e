#include "device/values/conversion/MeasureUnit.h"

#include <cmath>
#include <optional>

namespace {

constexpr double kBarToPsi = 14.5037738;
constexpr double kPsiToBar = 0.0689475729;

double convert(TEnumMeasureUnit from, TEnumMeasureUnit to, double value) {
    auto is = [&](TEnumMeasureUnit f, TEnumMeasureUnit t) { return from == f && to == t; };
    if (is(muCelsius, muFahrenheit))
        return value * 1.8 + 32;
    if (is(muFahrenheit, muCelsius))
        return (value - 32) * 5 / 9;
    if (is(muBar, muPsi) || is(muMilliBar, muMilliPsi) || is(muMilliBarOnV, muMilliPsiOnV))
        return value * kBarToPsi;
    if (is(muPsi, muBar) || is(muMilliPsi, muMilliBar) || is(muMilliPsiOnV, muMilliBarOnV))
        return value * kPsiToBar;
    if (is(muBar, muMilliBar))
        return value * 1000;
    if (is(muMilliBar, muBar))
        return value * 0.001;
    return value;
}

// The decimal digit a precision rounds to. The logarithm is taken in extended precision so
// that the double nearest to 0.1, which lies just above a tenth, gives a value just above -1
// and truncates to 0: precisions have always rounded one digit coarser than they read.
std::optional<int> roundingDigit(double precision) {
    if (!(precision > 0))
        return std::nullopt;
    const long double digit = std::trunc(std::log10(static_cast<long double>(precision)));
    if (digit < -20 || digit > 20)
        return std::nullopt;
    return int(digit);
}

// Rounds to a multiple of 10^digit through the exact power of ten, so the result is the
// double nearest to the decimal number (70.3, not 70.30000000000001).
double roundToDigit(double value, int digit) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                         1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                         1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
    const double power = kPowers[std::abs(digit)];
    if (digit < 0)
        return std::nearbyint(value * power) / power;
    return std::nearbyint(value / power) * power;
}

}  // namespace

double ConvertMeasureUnit(TEnumMeasureUnit from, TEnumMeasureUnit to, double value,
                          double precision) {
    if (from == to || from == muNone || to == muNone)
        return value;
    const double converted = convert(from, to, value);
    const auto digit = roundingDigit(precision);
    return digit ? roundToDigit(converted, *digit) : converted;
}
