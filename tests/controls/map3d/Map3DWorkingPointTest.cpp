/*
 * Turns values into fractional positions along a breakpoint vector through WorkingPointOf and
 * compares them with a table, covering both ends, repeated breakpoints and vectors that disagree
 * with the matrix size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/map3d/Map3DWorkingPoint.h"
#include "tests/controls/map3d/Map3DFakes.h"

using namespace controls;

TEST(Map3DWorkingPoint, PlaceAmongTheBreakpoints) {
    struct Row {
        const char* name;
        std::vector<double> breakpoints;
        int cells;
        double value;
        double place;
    };
    // 3500 lies a quarter of the way from 3000 at index 2 to 5000 at index 3, which gives 2.25.
    const std::vector<double> rpm{1000, 2000, 3000, 5000, 7000};
    const Row rows[] = {
        {"below the first", rpm, 5, 500, 0},
        {"at the first", rpm, 5, 1000, 0},
        {"between the third and fourth", rpm, 5, 3500, 2.25},
        {"at the last", rpm, 5, 7000, 4},
        {"beyond the last", rpm, 5, 9000, 4},
        {"two equal breakpoints", {1000, 2000, 2000, 3000}, 4, 2500, 2.5},
        {"at two equal breakpoints", {1000, 2000, 2000, 3000}, 4, 2000, 2},
        {"one breakpoint", {1000}, 1, 1500, 0},
        {"vector shorter than the matrix", {1000, 2000, 3000}, 5, 9000, 2},
        {"matrix narrower than the vector", rpm, 3, 9000, 2},
        {"out of order", {1000, 3000, 2000, 4000}, 4, 3500, 2.75},
        {"not a number", rpm, 5, std::nan(""), 0},
    };
    for (const Row& row : rows) {
        FakeMap3DVector breakpoints(row.breakpoints);
        // The second axis stays fixed: 5 between 0 and 10 gives 0.5, so a mix-up of the two axes
        // would show.
        FakeMap3DVector other({0, 10});
        const Map3DPoint point = WorkingPointOf(row.value, breakpoints, row.cells, 5, other, 2);
        EXPECT_DOUBLE_EQ(point.col, row.place) << row.name;
        EXPECT_DOUBLE_EQ(point.row, 0.5) << row.name;
    }
}
