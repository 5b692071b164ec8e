/*
 * Sends key presses to the 3-D map view and checks what they do to the selection, the matrix, the
 * camera and the number of scenes drawn. Plain arrows move the selection, Ctrl with Up or Down
 * edits the selected cells, and letters steer the camera. A selection counts columns and rows from
 * 1, while the matrix is read by row and column from 0. The owner's key handlers run before the
 * view acts and can swallow a key.
 */
#include <cmath>

#include "controls/map3d/Map3DValuePanel.h"
#include "tests/controls/map3d/Zul3DMapFixture.h"
#include "tests/support/RecordingMap3DSink.h"

using namespace controls;

TEST_F(Zul3DMapTest, ArrowsMoveAndGrowTheSelectionAndRedraw) {
    auto m = matrix(5, 4, std::vector<double>(20, 10));
    view->SetMatrix(m.get());
    view->SetSelection({2, 2, 4, 3});
    // Four frames follow: one for Right, two for Shift+Down because keyClick also sends the Shift
    // press, and one for the keypad's Left.
    const int before = view->DrawSceneCount();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->Selection(), (TCellRect{3, 2, 3, 2}));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->Selection(), (TCellRect{3, 2, 3, 3}));
    // The keypad's arrows count as plain ones.
    QTest::keyClick(view, Qt::Key_Left, Qt::KeypadModifier);
    EXPECT_EQ(view->Selection(), (TCellRect{2, 2, 2, 2}));
    // The Shift key's own press is a key of the Shift branch too.
    EXPECT_EQ(view->DrawSceneCount(), before + 4);
    // Cells are stored column by column, so column 2 and row 2 of the selection become 1 * 4 + 1,
    // with 4 the row count.
    EXPECT_TRUE(view->Model().ListaCelle()[1 * 4 + 1].selected);
}

TEST_F(Zul3DMapTest, ACameraLetterKeepsABlockSelected) {
    auto m = matrix(5, 4, std::vector<double>(20, 10));
    view->SetMatrix(m.get());
    view->SetSelection({2, 2, 4, 3});
    // A letter must not pass through the arrow handling, which would shrink the block to a single
    // cell; it just turns the camera.
    QTest::keyClick(view, Qt::Key_D);
    EXPECT_EQ(view->Selection(), (TCellRect{2, 2, 4, 3}));
    EXPECT_DOUBLE_EQ(view->Model().Camera().angle, -3);
}

TEST_F(Zul3DMapTest, TurnedViewRemapsPlainArrowsButNotCtrl) {
    auto m = matrix(5, 4, std::vector<double>(20, 10));
    view->SetMatrix(m.get());
    view->SetResetViewValue(-45, 0.85f, 2, -2, 0.028f);
    // The R key puts the stored reset values into the camera; an angle of -45 is enough for the
    // model to count as turned.
    QTest::keyClick(view, Qt::Key_R);
    ASSERT_TRUE(view->Model().Turned());
    view->SetSelection({3, 3, 3, 3});
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->Selection(), (TCellRect{2, 3, 2, 3}));
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    // Ctrl+Up keeps its meaning and raises the cell at column 2, row 3 from 10 to 11, read here as
    // row 2, column 1.
    EXPECT_EQ(m->GetDouble(2, 1), 11);
    EXPECT_EQ(view->Selection(), (TCellRect{2, 3, 2, 3}));
}

TEST_F(Zul3DMapTest, CtrlArrowsEditBlocksAndSingleCellsByMode) {
    struct Row {
        TEditMode mode;
        TCellRect selection;
        int key;
        std::vector<double> after;
    };
    // 3 columns × 3 rows: 10 5 9 / 5 5 5 / 5 5 5.
    const std::vector<double> start{10, 5, 9, 5, 5, 5, 5, 5, 5};
    // A block moves by one in each of its cells and leaves its surroundings alone. A single cell
    // in emMultiple also pulls its neighbours along: raising 10 to 11 lifts four of the fives near
    // it to 6, while the 9 stays. Custom mode without handlers steps the block like emMultiple.
    const Row rows[] = {
        {emSingle, {1, 1, 1, 1}, Qt::Key_Up, {11, 5, 9, 5, 5, 5, 5, 5, 5}},
        {emSingle, {1, 1, 1, 1}, Qt::Key_Down, {9, 5, 9, 5, 5, 5, 5, 5, 5}},
        {emMultiple, {1, 1, 3, 2}, Qt::Key_Up, {11, 6, 10, 6, 6, 6, 5, 5, 5}},
        {emCustom, {1, 1, 3, 2}, Qt::Key_Down, {9, 4, 8, 4, 4, 4, 5, 5, 5}},
        {emMultiple, {1, 1, 1, 1}, Qt::Key_Up, {11, 6, 9, 6, 6, 5, 6, 5, 5}},
    };
    for (const Row& row : rows) {
        auto m = matrix(3, 3, start);
        view->SetMatrix(m.get());
        view->SetEditMode(row.mode);
        view->SetSelection(row.selection);
        QTest::keyClick(view, Qt::Key(row.key), Qt::ControlModifier);
        EXPECT_EQ(valuesOf(*m), row.after) << row.mode << " " << row.key;
    }
}

TEST_F(Zul3DMapTest, CustomModeRaisesAndLowersThroughTheEvents) {
    auto m = matrix(3, 3, std::vector<double>(9, 5));
    view->SetMatrix(m.get());
    view->SetEditMode(emCustom);
    view->SetSelection({2, 3, 2, 3});
    std::vector<std::string> heard;
    const auto record = [&](const char* name) {
        // The name is captured by value because the parameter of the outer lambda is gone when the
        // event fires.
        return [&, name](TZul3DMap& sender, TZulMatrix* matrix, TCellRect selection) {
            EXPECT_EQ(&sender, view);
            EXPECT_EQ(matrix, m.get());
            EXPECT_EQ(selection, (TCellRect{2, 3, 2, 3}));
            heard.push_back(name);
        };
    };
    view->OnCustumRise = record("rise");
    view->OnCustumUnrise = record("unrise");
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
    // Ctrl+Left raises no event, and the cells stay at 5 because the handlers take the place of
    // the view's own step.
    EXPECT_EQ(heard, (std::vector<std::string>{"rise", "unrise"}));
    EXPECT_EQ(valuesOf(*m), std::vector<double>(9, 5));
}

TEST_F(Zul3DMapTest, AHandlerThatClearsTheKeyStopsTheView) {
    auto m = matrix(3, 3, std::vector<double>(9, 5));
    view->SetMatrix(m.get());
    // The key arrives by reference, and setting it to 0 tells the view to do nothing more with it.
    view->OnKeyDown = [](QWidget&, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Up)
            key = 0;
    };
    view->OnKeyPress = [](QWidget&, QChar& key) {
        if (key == u'a')
            key = QChar();
    };
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_EQ(valuesOf(*m), std::vector<double>(9, 5));
    EXPECT_DOUBLE_EQ(view->Model().Camera().angle, 0);
    // Down is not swallowed, so it still lowers the first cell from 5 to 4.
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(m->GetDouble(0, 0), 4);
}

TEST_F(Zul3DMapTest, WithoutAMatrixOnlyTheCameraKeysAct) {
    const int before = view->DrawSceneCount();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view->Selection(), (TCellRect{}));
    EXPECT_EQ(view->DrawSceneCount(), before);
    QTest::keyClick(view, Qt::Key_Z);
    EXPECT_EQ(view->DrawSceneCount(), before + 1);
    EXPECT_FLOAT_EQ(view->Model().Camera().height, 3);
}

TEST_F(Zul3DMapTest, RedrawingSetters) {
    struct Row {
        const char* name;
        std::function<void(TZul3DMap&)> set;
        int frames;
    };
    const Row rows[] = {
        {"background", [](TZul3DMap& v) { v.SetBackGroundColor(platform::clBlack); }, 0},
        {"sphere flag", [](TZul3DMap& v) { v.SetEnableDrawSphere(false); }, 0},
        {"line flag", [](TZul3DMap& v) { v.SetEnableDrawLine(false); }, 0},
        {"triangle flag", [](TZul3DMap& v) { v.SetEnableDrawTriangles(false); }, 0},
        {"sphere mode", [](TZul3DMap& v) { v.SetSphereColor(scDynamic); }, 1},
        {"sphere colour", [](TZul3DMap& v) { v.SetSphereCustomColor(platform::clSilver); }, 1},
        {"sphere radius", [](TZul3DMap& v) { v.SetSphereRadius(1); }, 1},
        {"default distance", [](TZul3DMap& v) { v.SetDefaultDistance(true); }, 1},
        {"reset view", [](TZul3DMap& v) { v.SetResetViewValue(0, 0, 0, 0, 0); }, 1},
    };
    auto m = matrix(2, 2, {1, 2, 3, 4});
    for (const Row& row : rows) {
        view->SetMatrix(m.get());
        // The count is taken after SetMatrix, so frames drawn by binding the matrix are not
        // charged to the setter.
        const int before = view->DrawSceneCount();
        row.set(*view);
        EXPECT_EQ(view->DrawSceneCount(), before + row.frames) << row.name;
    }
    // The table asked for a radius of 1, and the setter held it at 0.25.
    EXPECT_FLOAT_EQ(view->SphereRadius(), 0.25f);
}

// The view's own steps and scales answer from its own cells and settings.
TEST_F(Zul3DMapTest, TheViewsStepsAndColourScaleFollowItsMatrixAndSettings) {
    auto m = matrix(2, 1, {0, 100});
    view->SetMatrix(m.get());
    view->SetSphereRadius(1);
    RecordingMap3DSink sink;
    view->DrawSphere(sink);
    view->DrawCone(sink);
    EXPECT_EQ(sink.named("sphere"), (std::vector<Map3DStep>{{"sphere", {0.25f, 5, 5}}}));
    EXPECT_EQ(sink.named("cylinder"), (std::vector<Map3DStep>{{"cylinder", {0, 0.2, 1, 5, 5}}}));
    // Heights are a tenth of the cell values, so 100 stands at 10 and is the top of the colour
    // scale.
    const Map3DColour largest = view->CalcolaColore(10);
    EXPECT_FLOAT_EQ(largest.green, 128 / 255.0f);
    EXPECT_FLOAT_EQ(view->CalcolaColore(0).green, 1);
    EXPECT_DOUBLE_EQ(view->CalcolaDistanzaColonne(1), 4.0);
    EXPECT_DOUBLE_EQ(view->CalcolaDistanzaRighe(1), 2.0);
}
