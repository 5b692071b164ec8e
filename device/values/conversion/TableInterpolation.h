#pragma once

#include <optional>
#include <span>

namespace device {

// Maps v from column `source` to column `target` (equal lengths, at least two entries) along
// the segment it falls into; values outside the table extrapolate along the first or last
// segment. The columns may ascend or descend. A segment whose two source values are equal has
// no slope: nothing.
std::optional<double> InterpolateTable(std::span<const double> source,
                                       std::span<const double> target, double v);

}  // namespace device
