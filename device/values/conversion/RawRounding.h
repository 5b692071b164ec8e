#pragma once

#include <optional>

namespace device {

// Raw device values are 32-bit integers; these turn doubles into them and answer nothing when
// the double has no 32-bit value (NaN, infinity, out of range), where C++ leaves the plain
// conversion undefined.

// Truncation toward zero.
std::optional<int> truncToRaw(double value);
// Half away from zero: truncation of value + 0.5 from 0 up, of value - 0.5 below.
std::optional<int> roundToRaw(double value);
// The whole number a getter shows for a user value: half away from zero, then clamped to the
// 32-bit range (NaN gives 0), so that it is defined for every double.
int roundUserToInt(double value);

}  // namespace device
