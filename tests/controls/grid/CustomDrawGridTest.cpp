/*
 * Checks a grid's cell geometry, its hit testing and the way keys, mouse and selection work
 * together. The first tests set sizes on a plain grid and compare pixel positions and counts. The
 * later ones share a fixture that sends events straight to a grid that is never shown. One of them
 * runs a table of steps from the same starting cell, and the last logs the calls to the selection
 * handler and refuses some of them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QtTest/QTest>
#include <functional>
#include <vector>

#include "controls/grid/CustomDrawGrid.h"

// Shown by gtest when a rectangle differs.
namespace controls {
// Lives in the namespace of TGridRect because gtest finds PrintTo by argument-dependent lookup.
void PrintTo(const TGridRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}
}  // namespace controls

namespace {

using controls::TCustomDrawGrid;
using controls::TGridRect;

TEST(CustomDrawGrid, CellsFollowEachOtherWithALineAfterEachAndTheLineBelongsToTheCell) {
    TCustomDrawGrid grid;
    grid.SetDefaultColWidth(56);
    grid.SetDefaultRowHeight(20);
    const QRect cell = grid.CellRect(1, 2);
    // Each column takes its 56 pixels plus 1 for the line, so column 1 starts at 57. Rows take 21,
    // which puts row 2 at 42.
    EXPECT_EQ(cell.left(), 57);
    // Adds left and width because QRect::right() is one less than their sum.
    EXPECT_EQ(cell.left() + cell.width(), 113);
    EXPECT_EQ(cell.top(), 42);
    EXPECT_EQ(grid.CellRect(5, 0), QRect()) << "outside the grid: empty at (0, 0)";

    struct Row {
        int x;
        int col;
    };
    // Covers both sides of each edge: 56 is the line of column 0 and 57 the first pixel of column
    // 1. Five columns of 57 end at 285, so 284 is the last hit and 285 gives -1.
    for (const Row row : {Row{0, 0},
                          {55, 0},
                          {56, 0},
                          {57, 1},
                          {112, 1},
                          {113, 1},
                          {114, 2},
                          {284, 4},
                          {285, -1},
                          {-1, -1}}) {
        // Starts at 0 so that the -1 cases prove the call writes its result even outside the grid.
        int col = 0;
        int r = 0;
        grid.MouseToCell(row.x, 5, col, r);
        EXPECT_EQ(col, row.col) << "x " << row.x;
    }
}

TEST(CustomDrawGrid, VisibleCountsCountOnlyDataCellsThatFitWhole) {
    TCustomDrawGrid grid;
    // Without a frame the client area is the full widget, so 200 and 60 compare directly with the
    // cell ends.
    grid.SetBorderStyle(controls::bsNone);
    grid.resize(200, 60);
    EXPECT_EQ(grid.ClientWidth(), 200);
    // Columns end at 64, 129, 194, 259: the header and two data columns fit.
    EXPECT_EQ(grid.VisibleColCount(), 2);
    // Rows end at 24, 49, 74: one data row fits.
    EXPECT_EQ(grid.VisibleRowCount(), 1);
}

class SelectionTest : public testing::Test {
public:
    void SetUp() override {
        grid.SetDefaultColWidth(40);
        grid.SetDefaultRowHeight(20);
        // Five columns of 41 and five rows of 21 need 205 by 105 pixels, so all cells fit without
        // scrolling.
        grid.resize(300, 200);
    }
    // Widget coordinates of the middle of a cell.
    QPoint at(int col, int row) const {
        return grid.CellRect(col, row).center() + grid.contentsRect().topLeft();
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&grid, Qt::Key(k), mods);
    }
    // Sends no release, so the button stays down for a dragTo() that follows.
    void press(int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(&grid, Qt::LeftButton, mods, at(col, row));
    }
    // Finishes a drag begun by press(). The move names no changed button but reports the left one
    // as held, which is how Qt describes a drag; the release then ends it.
    void dragTo(int col, int row) {
        QMouseEvent move(QEvent::MouseMove, at(col, row), grid.mapToGlobal(at(col, row)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &move);
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, at(col, row));
    }

    TCustomDrawGrid grid;
};

TEST_F(SelectionTest, KeysAndTheMouseMoveAndExtendTheSelectionAmongDataCellsOnly) {
    struct Row {
        const char* name;
        std::function<void(SelectionTest&)> steps;
        TGridRect selection;
        // The corner that moved last, which need not be the bottom right: dragging from (3, 3) to
        // the headers leaves it at (1, 1), the top left.
        QPoint current;
    };
    const Row rows[] = {
        {"arrows move",
         [](SelectionTest& t) {
             t.key(Qt::Key_Right);
             t.key(Qt::Key_Down);
         },
         {2, 2, 2, 2},
         {2, 2}},
        {"shift and arrows extend",
         [](SelectionTest& t) {
             t.key(Qt::Key_Right, Qt::ShiftModifier);
             t.key(Qt::Key_Down, Qt::ShiftModifier);
         },
         {1, 1, 2, 2},
         {2, 2}},
        {"left and up stop at the headers",
         [](SelectionTest& t) {
             t.key(Qt::Key_Left);
             t.key(Qt::Key_Up);
         },
         {1, 1, 1, 1},
         {1, 1}},
        {"end, then home",
         [](SelectionTest& t) {
             t.key(Qt::Key_End);
             // Home goes to column 1, the first data column, and not to the header in column 0.
             t.key(Qt::Key_Home);
         },
         {1, 1, 1, 1},
         {1, 1}},
        {"shift and end",
         [](SelectionTest& t) { t.key(Qt::Key_End, Qt::ShiftModifier); },
         {1, 1, 4, 1},
         {4, 1}},
        {"page down stops at the last row",
         [](SelectionTest& t) { t.key(Qt::Key_PageDown); },
         {1, 4, 1, 4},
         {1, 4}},
        {"a press selects", [](SelectionTest& t) { t.press(3, 2); }, {3, 2, 3, 2}, {3, 2}},
        {"shift and a press extend",
         [](SelectionTest& t) { t.press(3, 2, Qt::ShiftModifier); },
         {1, 1, 3, 2},
         {3, 2}},
        {"a drag extends",
         [](SelectionTest& t) {
             t.press(2, 2);
             t.dragTo(4, 3);
         },
         {2, 2, 4, 3},
         {4, 3}},
        {"a drag over the headers stops at the data cells",
         [](SelectionTest& t) {
             t.press(3, 3);
             // Cell (0, 0) is a header, so the drag is held at (1, 1) and the selection spans (1,
             // 1) to (3, 3).
             t.dragTo(0, 0);
         },
         {1, 1, 3, 3},
         {1, 1}},
        {"a header press changes nothing",
         [](SelectionTest& t) {
             t.press(3, 0);
             t.press(0, 3);
             t.press(0, 0);
         },
         {1, 1, 1, 1},
         {1, 1}},
        {"without range selection shift only moves",
         [](SelectionTest& t) {
             t.grid.SetOptions(t.grid.Options() & ~controls::goRangeSelect);
             // Moves to (2, 1) as a single cell; the shifted press then moves to (3, 3) and again
             // leaves no range.
             t.key(Qt::Key_Right, Qt::ShiftModifier);
             t.press(3, 3, Qt::ShiftModifier);
         },
         {3, 3, 3, 3},
         {3, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Restores the sizes only. The two lines below reset the option, which a row may clear,
        // and the selection, so each row starts alike.
        SetUp();
        grid.SetOptions(grid.Options() | controls::goRangeSelect);
        grid.SetSelection({1, 1, 1, 1});
        row.steps(*this);
        EXPECT_EQ(grid.Selection(), row.selection);
        EXPECT_EQ(QPoint(grid.Col(), grid.Row()), row.current);
    }
}

// The owner hears of each move while the current cell is still the old one, and a refusal keeps
// it there, whether the keys or the mouse asked.
TEST_F(SelectionTest, OnSelectCellIsAskedBeforeTheMoveAndARefusalKeepsTheCurrentCell) {
    struct Asked {
        QPoint to;
        QPoint from;
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;
    grid.OnSelectCell = [&](TCustomDrawGrid& sender, int col, int row, bool& CanSelect) {
        EXPECT_EQ(&sender, &grid);
        EXPECT_TRUE(CanSelect);
        // Reads the current cell inside the handler, which shows that the grid has not moved yet.
        asked.push_back({QPoint(col, row), QPoint(sender.Col(), sender.Row())});
        // Refuses row 3 and accepts the others.
        CanSelect = row != 3;
    };
    // From (1, 1) the first Down is accepted and the second, to (1, 3), refused. The press on (2,
    // 3) is refused as well, so the last press still starts from (1, 2).
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    press(2, 3);
    press(3, 2);
    const std::vector<Asked> expected{
        {{1, 2}, {1, 1}}, {{1, 3}, {1, 2}}, {{2, 3}, {1, 2}}, {{3, 2}, {1, 2}}};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(3, 2));
    // The refused moves leave no trace: the selection is the last cell alone.
    EXPECT_EQ(grid.Selection(), (TGridRect{3, 2, 3, 2}));
}

}  // namespace
