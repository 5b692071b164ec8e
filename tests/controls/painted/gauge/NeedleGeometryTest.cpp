/*
 * Pins down the arithmetic that turns a gauge's settings into pixels: the angle for a value, the
 * needle's length and tip, its base corners and the hub's rectangle. Nothing is painted; settings
 * go in as a plain struct and the results are compared as numbers. Angles run clockwise from
 * straight down, so 90 points left, 180 up and 270 right.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/painted/gauge/NeedleGeometry.h"

namespace {

using controls::needleAngle;
using controls::needleGeometry;
using controls::NeedleSettings;

// A dial of 200 x 120 as its writer leaves the gauge: needle 40 %, hub 10 %, centre (100, 60).
NeedleSettings dial200x120(int start, int end, int max, int value) {
    // The maximum comes before the value here, while needleAngle takes the value first and then
    // the maximum.
    NeedleSettings s;
    s.startAngle = start;
    s.endAngle = end;
    s.maxValue = max;
    s.value = value;
    s.raggio = 40;
    s.raggioPallino = 10;
    s.centre = QPoint(100, 60);
    s.dialSize = QSize(200, 120);
    return s;
}

TEST(NeedleGeometry, LengthAndHubComeFromTheDialsSmallerSide) {
    const auto g = needleGeometry(dial200x120(0, 0, 100, 0));
    // The needle is 40 % of the smaller side, 120, which gives 48; the hub is 10 % of the needle,
    // not of the dial, which gives 4.8.
    EXPECT_FLOAT_EQ(g.length, 48.0f);
    EXPECT_FLOAT_EQ(g.hubRadius, 4.8f);
    // (95.2, 55.2, 104.8, 64.8) truncated; right and bottom excluded.
    EXPECT_EQ(g.hub, QRect(95, 55, 9, 9));
}

TEST(NeedleGeometry, TheNeedlePointsAtTheValuesAngle) {
    struct Case {
        const char* what;
        NeedleSettings settings;
        QPoint tip;
    };
    NeedleSettings nearCorner = dial200x120(45, 315, 9000, 0);
    // The needle is 40 long at 45 degrees, so x is 10 - 28.28 = -18.28. Truncation gives -18 where
    // rounding down would give -19.
    nearCorner.dialSize = QSize(100, 100);
    nearCorner.centre = QPoint(10, 10);
    const Case cases[] = {
        {"half of 45..315 points straight up", dial200x120(45, 315, 9000, 4500), QPoint(100, 12)},
        {"0 of 0..315 points straight down", dial200x120(0, 315, 255, 0), QPoint(100, 108)},
        {"255 of 0..315 points to the lower right", dial200x120(0, 315, 255, 255), QPoint(133, 93)},
        // The cosine of 90 degrees in single precision is a hair below zero: truncation, not
        // rounding, takes the tip one pixel up.
        {"90 points left", dial200x120(90, 90, 100, 0), QPoint(52, 59)},
        {"270 points right", dial200x120(270, 270, 100, 0), QPoint(148, 60)},
        {"coordinates truncate toward zero, also below zero", nearCorner, QPoint(-18, 38)},
        {"a zero maximum leaves the needle at the start", dial200x120(90, 315, 0, 0),
         QPoint(52, 59)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(needleGeometry(c.settings).tip(), c.tip) << c.what;
}

TEST(NeedleGeometry, TheBaseSpreadsByHalfTheNeedleWidthEachSide) {
    NeedleSettings s = dial200x120(0, 0, 100, 0);
    s.halfWidth = 30;
    const auto g = needleGeometry(s);
    // 4.8 pixels from the centre at 30 degrees each side of straight down.
    EXPECT_EQ(g.triangle[0], QPoint(97, 64));
    // The base corners lie on the hub's circle: x is 100 ± 4.8 · sin 30° = 97.6 and 102.4, y is 60
    // + 4.8 · cos 30° = 64.16, all truncated.
    EXPECT_EQ(g.triangle[2], QPoint(102, 64));
}

TEST(NeedleGeometry, TheAngleIsProportionalAndNeverUndefined) {
    EXPECT_FLOAT_EQ(needleAngle(45, 315, 4500, 9000), 180.0f);
    EXPECT_FLOAT_EQ(needleAngle(0, 315, 255, 255), 315.0f);
    EXPECT_FLOAT_EQ(needleAngle(90, 335, 2500, 10000), 151.25f);
    EXPECT_FLOAT_EQ(needleAngle(300, -60, 1, 2), 120.0f);
    EXPECT_FLOAT_EQ(needleAngle(45, 315, 0, 0), 45.0f);
    EXPECT_FALSE(std::isnan(needleAngle(0, 0, 0, 0)));
}

}  // namespace
