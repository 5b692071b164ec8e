/*
 * Interpolates linearly by scanning for the first entry, from the second on, that reaches v;
 * starting at 1 sends values before the table to the first segment.
 */
#include "device/values/conversion/TableInterpolation.h"

#include <cstddef>

namespace device {

std::optional<double> InterpolateTable(std::span<const double> source,
                                       std::span<const double> target, double v) {
    const std::size_t n = source.size();
    if (n < 2 || target.size() != n)
        return std::nullopt;
    const bool ascending = source[n - 1] > source[0];
    std::size_t i = 1;
    while (i < n && !(ascending ? source[i] >= v : source[i] <= v))
        ++i;
    // Past the end, or for NaN, the last segment serves.
    if (i == n)
        i = n - 1;
    const double span = source[i] - source[i - 1];
    if (span == 0)
        return std::nullopt;
    return target[i] - (target[i] - target[i - 1]) * (source[i] - v) / span;
}

}  // namespace device
