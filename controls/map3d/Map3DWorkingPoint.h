#pragma once

#include <optional>

#include "controls/map3d/Map3DData.h"
#include "controls/map3d/Map3DModel.h"

namespace controls {

// The fractional 0-based place of `value` among the first `count` breakpoints: 0 at or below
// the first, count − 1 at or beyond the last, linear between two that enclose it, 0 when none
// does (breakpoints out of order).
double BreakpointPosition(double value, Map3DVector& breakpoints, int count);

// The working point of the live values `x` and `y` on a map of `cols` × `rows` cells.
Map3DPoint WorkingPointOf(double x, Map3DVector& colRef, int cols, double y, Map3DVector& rowRef,
                          int rows);

}  // namespace controls
