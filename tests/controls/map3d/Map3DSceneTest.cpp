/*
 * Records the steps that drawing a model produces and compares their order and arguments, so no
 * display is needed. A fake matrix fills the model, DrawScene writes the model's steps into a
 * recording sink, and the checks pick steps by name or by their neighbours. Order carries meaning:
 * a colour applies to the shape after it, and a cell is found by its blue colour, push and
 * translation. Without breakpoints, columns lie 4 apart in x and rows 2 apart in z, and two
 * columns start at x −4.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/map3d/Map3DScene.h"
#include "tests/controls/map3d/Map3DFakes.h"
#include "tests/support/RecordingMap3DSink.h"

using namespace controls;

namespace {

RecordingMap3DSink draw(const Map3DModel& model) {
    RecordingMap3DSink sink;
    DrawScene(model, sink);
    return sink;
}

// Where each cell was placed: the translation after its blue colour and push.
std::vector<std::vector<double>> cellPlaces(const RecordingMap3DSink& sink) {
    std::vector<std::vector<double>> places;
    const Map3DStep blue{"colour", {0, 0, 1, 1}};
    // The bound leaves room for the two steps looked at after i. Other blue steps do not count
    // unless a push follows them.
    for (std::size_t i = 0; i + 2 < sink.steps.size(); ++i) {
        if (sink.steps[i] == blue && sink.steps[i + 1].op == "push")
            places.push_back(sink.steps[i + 2].args);
    }
    return places;
}

}  // namespace

TEST(Map3DScene, NothingWithoutCells) {
    // A model without cells gives no steps at all, not even the clearing of the frame.
    EXPECT_TRUE(draw(Map3DModel{}).steps.empty());
}

TEST(Map3DScene, FrameStartsWithTheFixedSetUp) {
    FakeMap3DMatrix matrix(1, 1, {100});
    Map3DModel model;
    model.Refresh(&matrix);
    const RecordingMap3DSink sink = draw(model);
    // The eye looks along −0.35 radians: the target lies 0.1 ahead of it in the x-z plane, and the
    // tilt is added to the eye's height and taken from the target's.
    const double s = std::sin(-0.35), c = std::cos(-0.35);
    // The camera's starting values. They are held as float, which is why the steps are compared
    // with a tolerance.
    const float x = 0.85f, height = 2.0f, z = -2.0f, tilt = 0.028f;
    const std::vector<Map3DStep> start{
        {"clear", {}},
        {"shadeSmooth", {}},
        {"loadIdentity", {}},
        {"translate", {0, -10, -50}},
        {"light", {-50, 40, -50, 1}},
        {"push", {}},
        {"translate", {0, 7, 0}},
        {"lookAt", {x, height + tilt, z, x + 0.1 * s, height - tilt, z - 0.1 * c, 0, 1, 0}},
        {"rotate", {0, 0, 1, 0}},
        {"colour", {0, 0, 1, 1}},
        {"push", {}},
        {"translate", {-2, 10, -1}},
    };
    // ASSERT, because the loop below indexes the recorded steps and would run past the end of a
    // shorter list.
    ASSERT_GE(sink.steps.size(), start.size());
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_EQ(sink.steps[i].op, start[i].op) << i;
        ASSERT_EQ(sink.steps[i].args.size(), start[i].args.size()) << i;
        for (std::size_t a = 0; a < start[i].args.size(); ++a)
            EXPECT_NEAR(sink.steps[i].args[a], start[i].args[a], 1e-5) << i << ":" << a;
    }
    // The frame's outer push is closed by its last step.
    EXPECT_EQ(sink.steps.back().op, "pop");
}

TEST(Map3DScene, LiftFollowsTheLargestValueInIntegerSteps) {
    // The expected lifts fit (255 − largest) × 12 ÷ 255, cut toward zero: 100 gives 7.29, so 7,
    // and 300 gives −2.1, so −2. A largest value above 255 lowers the map.
    const std::pair<double, double> rows[] = {{100, 7}, {300, -2}, {-3, 12}, {255, 0}};
    for (const auto& [largest, lift] : rows) {
        FakeMap3DMatrix matrix(1, 1, {largest});
        Map3DModel model;
        model.Refresh(&matrix);
        // Step 6 is the translation after the first push, as listed in the set-up test above.
        EXPECT_EQ(draw(model).steps[6], (Map3DStep{"translate", {0, lift, 0}})) << largest;
    }
}

TEST(Map3DScene, OneCellDrawsItsSquareAndStripsButNoFan) {
    FakeMap3DMatrix matrix(1, 1, {20});
    Map3DModel model;
    model.Refresh(&matrix);
    const RecordingMap3DSink sink = draw(model);
    // The default radius of 0.15, with five slices and five stacks.
    EXPECT_EQ(sink.named("sphere"), (std::vector<Map3DStep>{{"sphere", {0.15f, 5, 5}}}));
    const std::vector<Map3DStep> triangles = sink.named("triangle");
    // The last-cell square, the first-row and first-column strips and the corner: two each,
    // together the 4 × 2 area around the cell, all at its height.
    ASSERT_EQ(triangles.size(), 8u);
    // All corners lie at one height, so the area of each triangle is half the cross product of two
    // of its sides in the x-z plane. A total of 8 with the right count leaves no room for a
    // missing strip.
    double area = 0;
    for (const Map3DStep& t : triangles) {
        // A triangle starts with three corners of x, y, z, so the heights are arguments 1, 4 and
        // 7.
        for (int v = 0; v < 3; ++v)
            EXPECT_FLOAT_EQ(float(t.args[std::size_t(v * 3 + 1)]), 2.0f);
        const double ax = t.args[3] - t.args[0], az = t.args[5] - t.args[2];
        const double bx = t.args[6] - t.args[0], bz = t.args[8] - t.args[2];
        area += std::abs(ax * bz - az * bx) / 2;
    }
    EXPECT_NEAR(area, 4.0 * 2.0, 1e-5);
}

TEST(Map3DScene, FlatSurfaceNormalsAllPointUp) {
    FakeMap3DMatrix matrix(3, 3, std::vector<double>(9, 30));
    Map3DModel model;
    model.Refresh(&matrix);
    const std::vector<Map3DStep> triangles = draw(model).named("triangle");
    // Four fans, the last row's and column's strips, the last cell, the first row's and
    // column's mirror strips and the corner.
    EXPECT_EQ(triangles.size(), 32u + 8 + 8 + 2 + 10 + 10 + 2);
    // The normal follows the nine coordinates, so argument 10 is its y part. On a flat surface it
    // must be 1; a triangle facing down would give −1.
    for (const Map3DStep& t : triangles)
        EXPECT_GT(t.args[10], 0.99);
}

TEST(Map3DScene, AllEqualValuesDrawEverythingWhite) {
    FakeMap3DMatrix matrix(3, 2, std::vector<double>(6, 40));
    Map3DModel model;
    model.Refresh(&matrix);
    // The dynamic mode colours the spheres by value like the surface, so the check below can cover
    // both.
    model.SetSphereColorMode(scDynamic);
    const RecordingMap3DSink sink = draw(model);
    int coloured = 0;
    for (std::size_t i = 0; i + 1 < sink.steps.size(); ++i) {
        // The colour is expected directly before each sphere and triangle, so none may depend on a
        // colour set further back.
        const std::string& next = sink.steps[i + 1].op;
        if (next == "sphere" || next == "triangle") {
            EXPECT_EQ(sink.steps[i], (Map3DStep{"colour", {1, 1, 1, 1}})) << i;
            ++coloured;
        }
    }
    // Shows that the loop found something to check: the six spheres and at least one triangle.
    EXPECT_GT(coloured, 6);
}

TEST(Map3DScene, FanColoursFollowTheCornerEachTriangleTouches) {
    // Column-major records 0..3: cell 10, next row 0, next column 30, diagonal 20.
    FakeMap3DMatrix matrix(2, 2, {10, 30, 0, 20});
    Map3DModel model;
    model.Refresh(&matrix);
    const RecordingMap3DSink sink = draw(model);
    std::vector<double> greens;
    // Stops after eight, the fan of the first cell. In each colour step argument 1 is green, which
    // differs between the four values here.
    for (std::size_t i = 0; i + 1 < sink.steps.size() && greens.size() < 8; ++i) {
        if (sink.steps[i + 1].op == "triangle")
            greens.push_back(sink.steps[i].args[1]);
    }
    const auto g = [&](double value) { return double(model.CalcolaColore(value * 0.1).green); };
    // The fan runs round the quad, from the cell to the next column, the diagonal, the next row
    // and back. Each corner colours the two triangles that touch it, so the cell's own colour
    // comes first and last.
    EXPECT_EQ(greens, (std::vector<double>{g(10), g(30), g(30), g(20), g(20), g(0), g(0), g(10)}));
}

TEST(Map3DScene, OnlySelectedCellsCarryARedCone) {
    FakeMap3DMatrix matrix(3, 2, std::vector<double>(6, 10));
    Map3DModel model;
    model.Refresh(&matrix);
    model.SetSelection({2, 2, 3, 2});
    const RecordingMap3DSink sink = draw(model);
    // The turn by 270 degrees about x points the cylinder's axis up. Its base radius is 0 and its
    // top radius 0.2, so the cone stands on its tip at the cell.
    const std::vector<Map3DStep> cone{{"push", {}},
                                      {"colour", {1, 0, 0, 1}},
                                      {"rotate", {270, 1, 0, 0}},
                                      {"cylinder", {0, 0.2, 1, 5, 5}},
                                      {"pop", {}}};
    std::vector<std::vector<double>> conePlaces;
    // The step before a cone is the cell's translation. A match at i = 0 would have none, but it
    // cannot occur because a frame starts with the clearing step.
    for (std::size_t i = 0; i + cone.size() < sink.steps.size(); ++i) {
        if (std::equal(cone.begin(), cone.end(), sink.steps.begin() + std::ptrdiff_t(i)))
            conePlaces.push_back(sink.steps[i - 1].args);
    }
    // Columns 2 and 3 of row 2 lie at x −2 and 2, z 0.
    EXPECT_EQ(conePlaces, (std::vector<std::vector<double>>{{-2, 1, 0}, {2, 1, 0}}));
}

TEST(Map3DScene, SpacingFromBreakpointsPlacesTheCells) {
    struct Row {
        std::vector<double> breakpoints;
        bool defaultDistance;
        std::vector<double> xs;
    };
    // The spacing is the step divided by the first breakpoint, times 4: for 500, 1000, 2000 it is
    // 4, then 8. The expected first x is minus half of three times the first spacing: 4 gives −6,
    // 1 gives −1.5 and −2 gives 3. Descending breakpoints therefore place the columns from right
    // to left.
    const Row rows[] = {
        {{500, 1000, 2000}, false, {-6, -2, 6}},
        {{0, 1000, 2000}, false, {-6, -2, 2}},
        {{500, 1000, 2000}, true, {-6, -2, 2}},
        // A spacing of 0 becomes 1; a negative one stays.
        {{500, 500, 0}, false, {-1.5, -0.5, -4.5}},
        {{500, 250, 0}, false, {3, 1, -1}},
    };
    for (const Row& row : rows) {
        FakeMap3DMatrix matrix(3, 1, {0, 0, 0});
        FakeMap3DVector breakpoints(row.breakpoints);
        Map3DModel model;
        model.Refresh(&matrix);
        model.SetColRef(&breakpoints);
        // With the default distance on, the breakpoints are ignored and the columns are 4 apart
        // again.
        model.SetDefaultDistance(row.defaultDistance);
        std::vector<double> xs;
        for (const std::vector<double>& place : cellPlaces(draw(model)))
            xs.push_back(place[0]);
        EXPECT_EQ(xs, row.xs) << row.breakpoints[1];
    }
}

TEST(Map3DScene, RowSpacingFromBreakpointsEndsWithOne) {
    FakeMap3DMatrix matrix(1, 3, {0, 0, 0});
    FakeMap3DVector throttle({10, 30, 40});
    Map3DModel model;
    model.Refresh(&matrix);
    model.SetRowRef(&throttle);
    std::vector<double> zs;
    for (const std::vector<double>& place : cellPlaces(draw(model)))
        zs.push_back(place[2]);
    // (30 − 10) ÷ 10 × 2 = 4 after the first row, (40 − 30) ÷ 10 × 2 = 2 after the second.
    EXPECT_EQ(zs, (std::vector<double>{-3, 1, 3}));
}

TEST(Map3DScene, FixedSpheresTakeTheirColourAndTheFlagsLeaveOutWhatTheyName) {
    FakeMap3DMatrix matrix(2, 2, {1, 2, 3, 4});
    Map3DModel model;
    model.Refresh(&matrix);
    // Setting a colour replaces colouring by value. Each channel is divided by 255, so 51 becomes
    // 0.2.
    model.SetSphereColor(platform::rgbColour(255, 0, 51));
    RecordingMap3DSink sink = draw(model);
    const auto sphere = std::find_if(sink.steps.begin(), sink.steps.end(),
                                     [](const Map3DStep& s) { return s.op == "sphere"; });
    EXPECT_EQ(*(sphere - 1), (Map3DStep{"colour", {1, 0, 0.2f, 1}}));
    // The flags are read at each draw, so the same model can be drawn again without a refresh.
    model.EnableDrawSphere = false;
    model.EnableDrawLine = false;
    sink = draw(model);
    EXPECT_TRUE(sink.named("sphere").empty());
    EXPECT_TRUE(sink.named("lineStrip").empty());
    EXPECT_FALSE(sink.named("triangle").empty());
    // The opposite choice: lines without triangles, showing that neither needs the other.
    model.EnableDrawTriangles = false;
    model.EnableDrawLine = true;
    sink = draw(model);
    EXPECT_TRUE(sink.named("triangle").empty());
    EXPECT_FALSE(sink.named("lineStrip").empty());
}

TEST(Map3DScene, OutlinesRunThroughTheQuadCentre) {
    FakeMap3DMatrix matrix(2, 2, {10, 30, 0, 20});
    Map3DModel model;
    model.Refresh(&matrix);
    const std::vector<Map3DStep> lines = draw(model).named("lineStrip");
    ASSERT_FALSE(lines.empty());
    // The first cell's border along x at z + 1: from the mean of cell and next row, over the
    // centre, to the mean of the next column and the diagonal.
    const std::vector<double> expected{-4, 0.5, -1, -2, 1.5, -1, 0, 2.5, -1};
    ASSERT_EQ(lines[0].args.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(lines[0].args[i], expected[i], 1e-6) << i;
}

TEST(Map3DScene, WorkingPointSitsBetweenTheCellsAtTheMixedHeight) {
    // Heights 0 and 4 on the first row, 2 and 6 on the second.
    FakeMap3DMatrix matrix(2, 2, {0, 40, 20, 60});
    Map3DModel model;
    model.Refresh(&matrix);
    // Half a column and a quarter of a row past the first cell: x is −4 + 0.5 × 4 = −2 and z is −2
    // + 0.25 × 2 = −1.5. The first row mixes to height 2 and the second to 4, so a quarter of the
    // way between them is 2.5.
    model.SetWorkingPoint(Map3DPoint{0.5, 0.25});
    const RecordingMap3DSink sink = draw(model);
    const std::vector<Map3DStep> marker{{"colour", {0, 0.6f, 0, 1}},
                                        {"push", {}},
                                        {"translate", {-2, 2.5, -1.5}},
                                        {"rotate", {270, 1, 0, 0}},
                                        {"cylinder", {0, 0.4, 3.0, 8, 1}},
                                        {"pop", {}},
                                        {"pop", {}}};
    ASSERT_GE(sink.steps.size(), marker.size());
    // The marker is compared from the end because it is drawn after all the cells. The last pop
    // belongs to the frame's outer push.
    const std::vector<Map3DStep> tail(sink.steps.end() - std::ptrdiff_t(marker.size()),
                                      sink.steps.end());
    for (std::size_t i = 0; i < marker.size(); ++i) {
        EXPECT_EQ(tail[i].op, marker[i].op);
        for (std::size_t a = 0; a < marker[i].args.size(); ++a)
            EXPECT_NEAR(tail[i].args[a], marker[i].args[a], 1e-6) << i;
    }
    // Clearing the point removes the marker, which is a cylinder too.
    model.SetWorkingPoint(std::nullopt);
    // The selected cell's cone alone.
    EXPECT_EQ(draw(model).named("cylinder").size(), 1u);
}

// A frame draws each cell through the scene's own steps: a selected single cell's cone, sphere,
// outline and surface are exactly what DrawCone, DrawSphere, DrawLines and DrawTriangles give
// for that cell.
TEST(Map3DScene, ACellIsDrawnThroughTheNamedSteps) {
    FakeMap3DMatrix matrix(1, 1, {20});
    Map3DModel model;
    model.Refresh(&matrix);
    // A radius other than the default shows that the sphere takes it from the model.
    model.SetSphereRadius(0.2f);
    const RecordingMap3DSink frame = draw(model);
    RecordingMap3DSink steps;
    // The place and spacings must match what the scene works out for a single cell: x −2, z −1, 4
    // wide and 2 deep, with a height of 20 × 0.1 = 2.
    const Map3DCellShape cell{-2, -1, 4, 2, 2, 2, 2, 2, false, false, true, true};
    DrawCone(steps);
    DrawSphere(model, steps);
    DrawLines(steps, cell);
    DrawTriangles(model, steps, cell);
    // Only steps of the same name are compared, so colours, pushes and translations that the frame
    // puts between them do not matter. No working point is set, so the cone is the frame's only
    // cylinder.
    for (const char* op : {"cylinder", "sphere", "lineWidth", "lineStrip", "triangle"}) {
        SCOPED_TRACE(op);
        // Without this, two empty lists would count as equal.
        EXPECT_FALSE(steps.named(op).empty());
        EXPECT_EQ(frame.named(op), steps.named(op));
    }
}
