/*
 * Checks the numbers the model holds for the scene, without drawing: cells and extremes, the
 * colour scale, selection flags, the camera and the spacing between cells. Data enters through
 * Refresh, which takes the matrix's counts and reads its cells, or through RefreshCellValue, which
 * reads the cells again with the counts already held. Typed characters enter through Type, which
 * either acts on the camera or reports that the panel is to be toggled. A cell's height is a tenth
 * of its value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controls/map3d/Map3DModel.h"
#include "tests/controls/map3d/Map3DFakes.h"

using namespace controls;

namespace {

// The matrix comes by reference because several tests change it afterwards and refresh the model
// from the same object.
Map3DModel modelOf(FakeMap3DMatrix& matrix) {
    Map3DModel model;
    model.Refresh(&matrix);
    return model;
}

}  // namespace

TEST(Map3DModel, CellsAreColumnMajorWithTheirNumbersAndATenthOfTheValue) {
    // 3 columns × 2 rows, row by row.
    FakeMap3DMatrix matrix(3, 2, {1, 2, 3, 4, 5, 6});
    Map3DModel model = modelOf(matrix);
    ASSERT_EQ(model.ListaCelle().size(), 6u);
    for (int c = 1; c <= 3; ++c) {
        for (int r = 1; r <= 2; ++r) {
            // Columns are the outer order: column 3, row 1 is record 2 × 2 + 0 = 4. It holds the 3
            // from row 0, column 2 of the matrix, so its height is 0.3.
            const Map3DCell& cell = model.ListaCelle()[std::size_t((c - 1) * 2 + (r - 1))];
            EXPECT_EQ(cell.row, r);
            EXPECT_EQ(cell.col, c);
            EXPECT_DOUBLE_EQ(cell.height, matrix.at(r - 1, c - 1) * 0.1);
        }
    }
    // One read for each cell, in the order of the records; taking the extremes causes no second
    // pass over the matrix.
    EXPECT_EQ(matrix.log, (std::vector<std::string>{"get 0 0", "get 1 0", "get 0 1", "get 1 1",
                                                    "get 0 2", "get 1 2"}));
    EXPECT_EQ(model.MaxValue(), 6);
    EXPECT_EQ(model.MinValue(), 1);
}

TEST(Map3DModel, ExtremesTruncateTowardZero) {
    FakeMap3DMatrix matrix(2, 1, {-7.9, 12.9});
    Map3DModel model = modelOf(matrix);
    EXPECT_EQ(model.MaxValue(), 12);
    // Rounding down would give −8 here, and rounding to the nearest would give 13 above.
    EXPECT_EQ(model.MinValue(), -7);
}

TEST(Map3DModel, ColourScaleFromWhiteAtTheSmallestToHalfAtTheLargest) {
    struct Row {
        std::vector<double> values;
        double cell;
        int t;
    };
    const int kMax = std::numeric_limits<std::int32_t>::max();
    const int kMin = std::numeric_limits<std::int32_t>::min();
    // The expected numbers fit 255 − 127 × the cell's share of the range, cut to an integer: 50 in
    // 0 to 100 gives 191.5, so 191. A share a hair above 1 falls just short of 128 and is cut to
    // 127. Equal values have no range to divide by and stay at 255.
    const Row rows[] = {
        {{5, 5, 5}, 5, 255},
        {{0, 100}, 100, 128},
        {{0, 100}, 0, 255},
        {{0, 100}, 50, 191},
        // The colour comes from ten times the height, which is a hair above 3.
        {{0, 3}, 3, 127},
        // The difference of the extremes overflows 32 bits.
        {{double(kMin), double(kMax)}, 0, 191},
    };
    for (const Row& row : rows) {
        FakeMap3DMatrix matrix(int(row.values.size()), 1, row.values);
        Map3DModel model = modelOf(matrix);
        // CalcolaColore takes a height, not a value, hence the tenth. Red and alpha stay at 1, so
        // the scale runs from white towards red.
        const Map3DColour colour = model.CalcolaColore(row.cell * 0.1);
        EXPECT_EQ(colour.red, 1.0f) << row.cell;
        EXPECT_FLOAT_EQ(colour.green, float(row.t) / 255) << row.cell;
        EXPECT_FLOAT_EQ(colour.blue, float(row.t) / 255) << row.cell;
        EXPECT_EQ(colour.alpha, 1.0f);
    }
}

TEST(Map3DModel, RebuildingAfterANoticeLowersTheMaximum) {
    FakeMap3DMatrix matrix(2, 1, {0, 100});
    Map3DModel model = modelOf(matrix);
    matrix.values = {0, 50};
    model.RefreshCellValue(matrix);
    EXPECT_EQ(model.MaxValue(), 50);
    // Height 5 is the value 50, now the largest, so it gets the end of the scale. Had the old
    // maximum of 100 been kept, it would be 191 ÷ 255.
    EXPECT_FLOAT_EQ(model.CalcolaColore(5.0).green, 128.0f / 255);
}

TEST(Map3DModel, SelectionFlagsFollowTheRectangleAndSurviveRebuilds) {
    FakeMap3DMatrix matrix(3, 3, std::vector<double>(9, 1));
    Map3DModel model = modelOf(matrix);
    model.SetSelection({2, 1, 3, 2});
    // Reading the values again must not lose the selection, although SetSelection is not called a
    // second time.
    matrix.values[0] = 4;
    model.RefreshCellValue(matrix);
    for (const Map3DCell& cell : model.ListaCelle())
        EXPECT_EQ(cell.selected, cell.col >= 2 && cell.row <= 2) << cell.col << "," << cell.row;
}

TEST(Map3DModel, SphereRadiusIsClamped) {
    // Pairs of given and kept radius: the range is 0.05 to 0.25, and both 0 and negative values
    // end at the lower limit.
    const std::pair<float, float> rows[] = {{1, 0.25f}, {0, 0.05f}, {0.2f, 0.2f}, {-1, 0.05f}};
    Map3DModel model;
    EXPECT_FLOAT_EQ(model.SphereRadius(), 0.15f);
    for (const auto& [given, kept] : rows) {
        model.SetSphereRadius(given);
        EXPECT_FLOAT_EQ(model.SphereRadius(), kept) << given;
    }
}

TEST(Map3DModel, TurningStopsAtItsLimitsAndRemapsBelowMinusForty) {
    Map3DModel model;
    // Eleven steps of 3 would make 33; the angle stops at 30.
    for (int i = 0; i < 11; ++i)
        model.Type(u'a');
    EXPECT_DOUBLE_EQ(model.Camera().angle, 30);
    model.Type(u'r');
    // From 0, 33 steps reach −99 and the last two change nothing. The angle counts as turned from
    // the fourteenth step on: −39 is not below −40, −42 is.
    for (int i = 0; i < 35; ++i) {
        model.Type(u'd');
        EXPECT_EQ(model.Turned(), model.Camera().angle < -40) << model.Camera().angle;
    }
    EXPECT_DOUBLE_EQ(model.Camera().angle, -99);
    EXPECT_TRUE(model.Turned());
}

TEST(Map3DModel, CameraLettersMoveTheEye) {
    struct Row {
        char16_t key;
        float dx, dheight, dz, dtilt;
    };
    // Half a unit along the viewing direction of −0.35 radians, about −0.171 in x and 0.470 in z.
    // Forward adds the first and subtracts the second; backward does the opposite.
    const float sx = float(0.5 * std::sin(-0.35));
    const float cz = float(0.5 * std::cos(-0.35));
    // The last key, 0x177, has the low byte 0x77, which is 'w'. It must do nothing, so a character
    // may not be cut to eight bits before it is compared.
    const Row rows[] = {
        {u'w', sx, 0, -cz, 0}, {u's', -sx, 0, cz, 0},         {u'z', 0, 1, 0, 0},
        {u'x', 0, -1, 0, 0},   {u'c', 0, 0, 0, 0.01f},        {u'v', 0, 0, 0, -0.01f},
        {u'q', 0, 0, 0, 0},    {char16_t(0x177), 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        // A new model for each key, so that every change is measured from the starting camera.
        Map3DModel model;
        const Map3DCamera before = model.Camera();
        EXPECT_EQ(model.Type(row.key), Map3DTyped::Camera);
        EXPECT_FLOAT_EQ(model.Camera().x, before.x + row.dx) << char(row.key);
        EXPECT_FLOAT_EQ(model.Camera().height, before.height + row.dheight) << char(row.key);
        EXPECT_FLOAT_EQ(model.Camera().z, before.z + row.dz) << char(row.key);
        EXPECT_FLOAT_EQ(model.Camera().tilt, before.tilt + row.dtilt) << char(row.key);
        EXPECT_EQ(model.Camera().angle, 0);
    }
    Map3DModel model;
    // Return is the one key here that is not reported as a camera key; even letters without an
    // effect, such as q, are.
    EXPECT_EQ(model.Type(u'\r'), Map3DTyped::TogglePanel);
}

TEST(Map3DModel, ResetViewIsClampedAndWaitsForTheResetKey) {
    Map3DModel model;
    model.SetResetViewValue(45, 1, 5, -30, 0.5f);
    EXPECT_DOUBLE_EQ(model.ResetView().angle, 30);
    // The stored view is already clamped, but the camera keeps its starting height until the reset
    // key is typed.
    EXPECT_FLOAT_EQ(model.Camera().height, 2.0f);
    model.SetResetViewValue(-120, 1, 5, -30, 0.5f);
    EXPECT_DOUBLE_EQ(model.ResetView().angle, -99);
    model.Type(u'r');
    EXPECT_DOUBLE_EQ(model.Camera().angle, -99);
    EXPECT_FLOAT_EQ(model.Camera().z, -30);
    // The reset also brings the turned state in line with the new angle, as −99 lies below −40.
    EXPECT_TRUE(model.Turned());
}

TEST(Map3DModel, KeyboardCommandsReplaceTheLetters) {
    Map3DModel model;
    // The first two entries take over the parts of d and a: l turns by −3 and j by +3. The old
    // letter a then has no effect.
    model.SetKeyboardCommand({'l', 'j', 'i', 'k', 'u', 'o', 'y', 'h', 'n'});
    model.Type(u'a');
    EXPECT_DOUBLE_EQ(model.Camera().angle, 0);
    model.Type(u'j');
    EXPECT_DOUBLE_EQ(model.Camera().angle, 3);
    model.Type(u'l');
    model.Type(u'l');
    EXPECT_DOUBLE_EQ(model.Camera().angle, -3);
}

TEST(Map3DModel, SpacingFromBreakpoints) {
    FakeMap3DVector rpm({500, 1000, 2000});
    FakeMap3DVector zeroFirst({0, 1000, 2000});
    Map3DModel model;
    // Without breakpoints the spacing is fixed at 4 for columns and 2 for rows.
    EXPECT_DOUBLE_EQ(model.CalcolaDistanzaColonne(1), 4.0);
    EXPECT_DOUBLE_EQ(model.CalcolaDistanzaRighe(1), 2.0);
    model.SetColRef(&rpm);
    model.SetRowRef(&rpm);
    // Index 0 has no breakpoint before it and gets the fixed spacing. For the others the step is
    // divided by the first breakpoint: (2000 − 1000) ÷ 500 × 4 = 8 for columns and half of that
    // for rows.
    EXPECT_DOUBLE_EQ(model.CalcolaDistanzaColonne(0), 4.0);
    EXPECT_DOUBLE_EQ(model.CalcolaDistanzaColonne(1), 4.0);
    EXPECT_DOUBLE_EQ(model.CalcolaDistanzaColonne(2), 8.0);
    EXPECT_DOUBLE_EQ(model.CalcolaDistanzaRighe(0), 2.0);
    EXPECT_DOUBLE_EQ(model.CalcolaDistanzaRighe(2), 4.0);
    // A first breakpoint of 0 cannot serve as the divisor, so the fixed spacings return.
    model.SetColRef(&zeroFirst);
    model.SetRowRef(&zeroFirst);
    EXPECT_DOUBLE_EQ(model.CalcolaDistanzaColonne(2), 4.0);
    EXPECT_DOUBLE_EQ(model.CalcolaDistanzaRighe(2), 2.0);
}

TEST(Map3DModel, RefreshTakesNewCountsAndReadsNothingOutside) {
    FakeMap3DMatrix matrix(3, 3, std::vector<double>(9, 1));
    Map3DModel model = modelOf(matrix);
    matrix.resize(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    // The log still holds reads of row 2 from the 3 × 3 matrix. readsOutside compares with the
    // present counts and would report them as outside the two rows left.
    matrix.log.clear();
    model.Refresh(&matrix);
    ASSERT_EQ(model.ListaCelle().size(), 8u);
    const double columnMajor[] = {1, 5, 2, 6, 3, 7, 4, 8};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(model.ListaCelle()[i].height * 10, columnMajor[i]) << i;
    EXPECT_EQ(matrix.readsOutside(), 0);
}

TEST(Map3DModel, ACellTheMatrixCannotGiveReadsAsZero) {
    // A matrix that shrank after the counts were taken.
    FakeMap3DMatrix matrix(2, 1, {5, 6});
    Map3DModel model = modelOf(matrix);
    matrix.resize(1, 1, {9});
    // This call keeps the two columns counted before, so it asks for a column that is gone. The
    // failed read must give 0, neither the former 6 nor the 9 read just before.
    model.RefreshCellValue(matrix);
    ASSERT_EQ(model.ListaCelle().size(), 2u);
    EXPECT_DOUBLE_EQ(model.ListaCelle()[1].height, 0);
}
