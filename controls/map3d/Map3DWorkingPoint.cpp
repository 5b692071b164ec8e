/*
 * Turns live values into fractional column and row places by searching the breakpoints linearly.
 */
#include "controls/map3d/Map3DWorkingPoint.h"

#include <algorithm>

namespace controls {

double BreakpointPosition(double value, Map3DVector& breakpoints, int count) {
    if (count <= 0)
        return 0;
    const auto at = [&](int index) {
        double b = 0;
        breakpoints.GetData(b, index);
        return b;
    };
    if (value <= at(0))
        return 0;
    if (value >= at(count - 1))
        return count - 1;
    for (int j = 0; j + 1 < count; ++j) {
        const double low = at(j);
        const double high = at(j + 1);
        // With breakpoints 0, 10, 30 a value of 15 gives 1 + 5/20 = 1.25. Equal neighbours never
        // match, so the divisor is above zero.
        if (low <= value && value < high)
            return j + (value - low) / (high - low);
    }
    return 0;
}

Map3DPoint WorkingPointOf(double x, Map3DVector& colRef, int cols, double y, Map3DVector& rowRef,
                          int rows) {
    // The shorter of map and vector sets the count, so the search stays inside the vector.
    return {BreakpointPosition(x, colRef, std::min(cols, colRef.ArrayDimension())),
            BreakpointPosition(y, rowRef, std::min(rows, rowRef.ArrayDimension()))};
}

}  // namespace controls
