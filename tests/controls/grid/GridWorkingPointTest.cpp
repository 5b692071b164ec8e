/*
 * Checks where the working point marker lands on an axis and which value is read there. axisSpan
 * picks the active breakpoint and the bounds of its cell, and placeOnAxis turns the value into a
 * pixel within that cell, so the span has to be computed first and from the same value.
 * interpolateAlong works apart from the pixels, on breakpoints and elements.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "controls/grid/GridWorkingPoint.h"

namespace {

using controls::axisSpan;
using controls::placeOnAxis;

struct PlacementRow {
    const char* name;
    std::vector<double> breakpoints;
    double value;
    int active;
    int x;
};

// The cell runs from 57 to 113: its centre, 85, stands for its breakpoint.
TEST(MarkerPlacement, ACellsCentreStandsForItsBreakpointAndItsEdgesForTheMidpoints) {
    const std::vector<double> b{500, 1000, 1500};
    // Each half of the cell has its own scale. For 1100 the active breakpoint is 1000 and the
    // upper bound 1250, so 100 / 250 of the 28 pixels right of the centre is 11.2, which gives 96.
    // Values outside the bounds stop at the cell's edge.
    const PlacementRow rows[] = {
        {"below the first lower bound", b, 300, 0, 57},
        {"on the first lower bound", b, 400, 0, 57},
        {"a midpoint goes to the next column", b, 750, 1, 57},
        {"on a breakpoint", b, 1000, 1, 85},
        {"between breakpoint and midpoint", b, 1100, 1, 96},
        {"the upper midpoint", b, 1250, 2, 57},
        {"on the last upper bound", b, 1800, 2, 113},
        {"beyond the last upper bound", b, 2000, 2, 113},
        {"a last breakpoint of 0 bounds at 0", {-20, 0}, 0, 1, 85},
        {"beyond a last breakpoint of 0", {-20, 0}, 1, 1, 113},
        {"a one-element axis", {1000}, 900, 0, 71},
        {"raw rpm 0 converts far below", b, -10000002, 0, 57},
    };
    for (const PlacementRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<controls::AxisSpan> span = axisSpan(row.breakpoints, row.value);
        ASSERT_TRUE(span);
        EXPECT_EQ(span->active, row.active);
        EXPECT_EQ(placeOnAxis(*span, row.value, 57, 113), row.x);
    }
}

TEST(MarkerPlacement, OuterBoundsReachAFifthBeyondTheOuterBreakpointsAwayFromZero) {
    struct Row {
        std::vector<double> breakpoints;
        double value;
        double lo;
        double hi;
    };
    // The fifth is taken from the breakpoint's size and laid outwards along the axis: -10 as the
    // first breakpoint gives -12, -10 as the last gives -8, and a lone 1000 gives 800 and 1200.
    for (const Row& row :
         {Row{{500, 1000, 1500}, 300, 400, 750}, Row{{500, 1000, 1500}, 2000, 1250, 1800},
          Row{{-10, 0, 10}, -12, -12, -5}, Row{{-20, -10}, 0, -15, -8},
          Row{{1000}, 0, 800, 1200}}) {
        const auto span = axisSpan(row.breakpoints, row.value);
        ASSERT_TRUE(span);
        EXPECT_DOUBLE_EQ(span->lo, row.lo);
        EXPECT_DOUBLE_EQ(span->hi, row.hi);
    }
    // The result is empty for an empty axis, so callers must test it before using the bounds.
    EXPECT_FALSE(axisSpan({}, 5)) << "no breakpoints, no place";
}

TEST(MarkerPlacement, InterpolationFollowsTheLineToTheNeighbourOnTheValuesSide) {
    const std::vector<double> b{500, 1000, 1500};
    const std::vector<double> elements{10, 20, 40};
    const auto element = [&](int i) { return elements[std::size_t(i)]; };
    struct Row {
        int active;
        double value;
        double expected;
    };
    // Value 700 lies 200 / 500 of the way from 500 to 1000, so 10 moves to 14. At the midpoint
    // 1250 the active cells 1 and 2 both give 30, so the value does not jump when the marker
    // changes column. Below 500 and above 1500 there is no neighbour and the active element
    // stands.
    for (const Row row : {Row{0, 400, 10}, Row{0, 500, 10}, Row{0, 700, 14}, Row{1, 750, 15},
                          Row{1, 1250, 30}, Row{2, 1600, 40}, Row{2, 1250, 30}}) {
        EXPECT_DOUBLE_EQ(controls::interpolateAlong(b, row.active, row.value, element),
                         row.expected)
            << "active " << row.active << ", value " << row.value;
    }
    // Two equal breakpoints leave a distance of 0, which must not become a divisor.
    const std::vector<double> equal{500, 500};
    EXPECT_DOUBLE_EQ(controls::interpolateAlong(equal, 0, 600, element), 10)
        << "equal breakpoints give the active element";
}

}  // namespace
