/*
 * Checks where PlaceScopeWindow puts a window within a work area and when it maximises it instead.
 */
#include <gtest/gtest.h>

#include "scope/window/ScopePlacement.h"

namespace {

using scope::PlaceScopeWindow;

// Centring halves the spare room, rounded down, and adds the area's origin: (1281 - 968) / 2 gives
// x 156, and 30 + (995 - 707) / 2 gives y 174. An area 1024 wide or 745 high maximises even a
// window that would fit.
TEST(ScopePlacement, CentredOnlyWhenTheWorkAreaLeavesRoomOnBothSides) {
    const struct {
        QRect workArea;
        QSize window;
        bool maximised;
        QPoint topLeft;
    } rows[] = {
        {{0, 0, 1280, 1024}, {1000, 700}, false, {140, 162}},
        {{0, 0, 1025, 746}, {1000, 700}, false, {12, 23}},
        {{0, 30, 1281, 995}, {968, 707}, false, {156, 174}},
        {{0, 0, 1024, 768}, {968, 707}, true, {}},
        {{0, 0, 1280, 745}, {968, 707}, true, {}},
        {{0, 0, 800, 600}, {968, 707}, true, {}},
        {{0, 0, 1280, 1024}, {1280, 700}, true, {}},
        {{0, 0, 1280, 1024}, {1000, 1024}, true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.workArea.width() << "x" << row.workArea.height());
        const scope::ScopePlacement placement = PlaceScopeWindow(row.workArea, row.window);
        EXPECT_EQ(placement.maximised, row.maximised);
        if (!row.maximised) {
            EXPECT_EQ(placement.geometry, QRect(row.topLeft, row.window));
        }
    }
}

}  // namespace
