/*
 * Checks the functions that compute a cell's colour and size, with plain numbers and no grid.
 * Thermography turns a value into a hue and leaves the HSV it used in an output argument, while
 * skins fade a data cell between white and a full colour. The size functions share a client length
 * among the cells after taking off the grid lines. Expected figures are rounded down, so a change
 * in rounding or in the order of the arithmetic shows up here.
 */
#include <gtest/gtest.h>

#include "controls/grid/GridStyles.h"
#include "controls/grid/Hsv.h"
#include "platform/Colour.h"

namespace {

using namespace controls;
using platform::rgbColour;

struct ColourRow {
    const char* name;
    // The start of the scale and its width, so {5, 0} is a scale that covers no distance and must
    // not be divided by.
    ThermographyScale scale;
    TColoredElement kind;
    double value;
    platform::TColor expected;
};

TEST(GridColours, ThermographyRunsFromBlueVioletAtTheBottomToRedAtTheTop) {
    // The hue falls from 255 at the bottom to 0 at the top. Hue 255 lies 15 degrees past pure
    // blue, a quarter of a 60 degree sector, which gives red 63.75, cut to 63.
    const ColourRow rows[] = {
        {"at the top", {0, 100}, ceNormal, 100, rgbColour(255, 0, 0)},
        {"at the bottom", {0, 100}, ceNormal, 0, rgbColour(63, 0, 255)},
        {"a negative bottom", {-30, 130}, ceNormal, -30, rgbColour(63, 0, 255)},
        {"selected at the top", {0, 100}, ceSelected, 100, rgbColour(255, 127, 127)},
        {"no matrix: value 0 on 0 to 255", {}, ceNormal, 0, rgbColour(63, 0, 255)},
        {"a scale of no width keeps the bottom hue", {5, 0}, ceNormal, 9, rgbColour(63, 0, 255)},
        {"above the top clamps to red", {0, 100}, ceNormal, 150, rgbColour(255, 0, 0)},
    };
    for (const ColourRow& row : rows) {
        THsv kept;
        EXPECT_EQ(thermographyColour(row.scale, row.kind, row.value, kept), row.expected)
            << row.name;
    }
    // Halfway up the scale the hue is half of 255. Selection halves the saturation, which is why
    // the selected top colour above is 255, 127, 127.
    THsv kept;
    thermographyColour({0, 100}, ceSelected, 50, kept);
    EXPECT_DOUBLE_EQ(kept.Hue(), 127.5);
    EXPECT_DOUBLE_EQ(kept.Saturation(), 0.5);
}

TEST(GridColours, HsvSectorsAndAHueOf360IsMagenta) {
    struct Row {
        double hue;
        double saturation;
        platform::TColor expected;
    };
    // Hues do not wrap round: 360 and 400 give the same magenta as 300, where a colour circle
    // would return to red at 360.
    for (const Row row : {Row{0, 1, rgbColour(255, 0, 0)}, Row{120, 1, rgbColour(0, 255, 0)},
                          Row{240, 1, rgbColour(0, 0, 255)}, Row{300, 1, rgbColour(255, 0, 255)},
                          Row{360, 1, rgbColour(255, 0, 255)}, Row{400, 1, rgbColour(255, 0, 255)},
                          Row{90, 0, rgbColour(255, 255, 255)}, Row{60, 1, rgbColour(255, 255, 0)}})
        EXPECT_EQ(HsvToColor(row.hue, row.saturation, 1.0), row.expected) << "hue " << row.hue;
    // The constructor clamps its arguments: a negative hue or value becomes 0 and a saturation
    // above 1 becomes 1.
    const THsv clamped(-5, 2, -1);
    EXPECT_EQ(clamped.Hue(), 0);
    EXPECT_EQ(clamped.Saturation(), 1);
    EXPECT_EQ(clamped.Value(), 0);
}

TEST(GridColours, SkinsShadeDataCellsByValueAndKeepHeadersStrong) {
    // The range is 127 wide, so 73.5 lies exactly in the middle. Green fades red and blue from 255
    // to 128 over it, and half of that way is 191.5, cut to 191.
    const SkinRange range{10, 137};
    struct Row {
        const char* name;
        TSkinColor skin;
        TColoredElement kind;
        double value;
        SkinRange range;
        platform::TColor expected;
    };
    // Headers and the marker get value 0, below the range, and still show their strong colour, as
    // the value plays no part for them. With equal limits there is no width to divide by, and the
    // cell stays white.
    const Row rows[] = {
        {"red header", scRed, ceFixed, 0, range, rgbColour(225, 31, 38)},
        {"green marker", scGreen, ceWorkingPoint, 0, range, rgbColour(7, 132, 73)},
        {"blue header", scBlue, ceFixed, 0, range, rgbColour(46, 106, 179)},
        {"red at the maximum", scRed, ceNormal, 137, range, rgbColour(255, 128, 128)},
        {"red at the minimum", scRed, ceNormal, 10, range, rgbColour(255, 255, 255)},
        {"green halfway", scGreen, ceNormal, 73.5, range, rgbColour(191, 255, 191)},
        {"blue at the maximum", scBlue, ceNormal, 137, range, rgbColour(64, 128, 255)},
        {"blue at the minimum", scBlue, ceNormal, 10, range, rgbColour(255, 255, 255)},
        {"selected in yellow", scBlue, ceSelected, 137, range, rgbColour(255, 128, 0)},
        {"all equal is white", scRed, ceNormal, 50, SkinRange{50, 50}, rgbColour(255, 255, 255)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(skinColour(row.skin, row.kind, row.value, row.range), row.expected) << row.name;
}

TEST(GridSizes, ClientAreaIsSharedOutAndAOneCellAxisTakesItsFixedSizeWithoutDividing) {
    struct Row {
        const char* name;
        int index;
        int client;
        int count;
        int fixed;
        int expected;
    };
    // Each cell gives up one pixel for its line: 560 / 9 is 62, less 1 is 61. A header of 40 goes
    // off first and leaves eight cells: 520 / 8 is 65, less 1 is 64. With a single cell and a
    // fixed size no cells remain to divide by, so the fixed size is returned directly.
    const Row rows[] = {
        {"even share", 3, 560, 9, 0, 61},
        {"fixed header", 0, 560, 9, 40, 40},
        {"after a fixed header", 4, 560, 9, 40, 64},
        {"one cell with a fixed size", 0, 560, 1, 40, 40},
        {"too narrow never goes below 0", 2, 5, 9, 40, 0},
        {"even share, too narrow", 2, 3, 9, 0, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(plainCellSize(row.index, row.client, row.count, 1, row.fixed), row.expected)
            << row.name;
    // Nine cells of 9 plus a line each need 90. With a header of 40, eight cells of 19 plus a line
    // need 160 more.
    EXPECT_EQ(minimumClientSize(9, 1, 0, 9), 90);
    EXPECT_EQ(minimumClientSize(9, 1, 40, 19), 200);
}

TEST(GridSizes, ThePictureStyleKeepsThePicturesProportionsAndAMinimumOfFive) {
    const std::vector<double> proportions{0.5, 0.25, 0.0};
    // Three lines leave 100 of the 103 pixels: a proportion of 0.5 takes 50, a proportion of 0 is
    // raised to 5, and without proportions the cells share equally, 33 each.
    EXPECT_EQ(imageCellSize(0, 103, 3, 1, &proportions), 50);
    EXPECT_EQ(imageCellSize(2, 103, 3, 1, &proportions), 5);
    EXPECT_EQ(imageCellSize(1, 103, 3, 1, nullptr), 33);

    // Wider than the picture: the height decides.
    auto size = imageDefaultCellSize(QSize(400, 100), 4, 4, 1, QSize(40, 20));
    // Four rows in 100 pixels leave 24 each after the line, and the 40 by 20 picture makes the
    // column twice as wide. The check also guards the dereferences that follow.
    ASSERT_TRUE(size);
    EXPECT_EQ(size->rowHeight, 24);
    EXPECT_EQ(size->colWidth, 48);
    // Narrower: the width decides.
    size = imageDefaultCellSize(QSize(100, 400), 4, 4, 1, QSize(40, 20));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->colWidth, 24);
    EXPECT_EQ(size->rowHeight, 12);
    // A default QSize is invalid and has no proportions to keep, so there is no result.
    EXPECT_FALSE(imageDefaultCellSize(QSize(100, 400), 4, 4, 1, QSize()));
}

}  // namespace
