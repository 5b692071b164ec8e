/*
 * Checks the edits to map cells and to the selection against an in-memory matrix: raising or
 * lowering a cell with its neighbours, stepping a selection, applying a panel value and moving the
 * selection by arrows. Each edit is called directly, and the matrix's values, in places also its
 * log of reads and writes, are compared with fixed results. Matrix calls take row then column,
 * counted from 0, while selection rectangles hold left, top, right, bottom, counted from 1.
 */
#include <gtest/gtest.h>

#include <QtGlobal>

#include "controls/map3d/Map3DEdit.h"
#include "tests/controls/map3d/Map3DFakes.h"

using namespace controls;

namespace {

// 5 × 5 cells of `fill`.
FakeMap3DMatrix square(double fill) {
    return FakeMap3DMatrix(5, 5, std::vector<double>(25, fill));
}

}  // namespace

TEST(Map3DEdit, RaiseSpreadsToCellsFarEnoughBelow) {
    // The raised cell sits in the middle, so cells two steps away are still inside and the spread
    // reaches its full extent without being cut at an edge.
    FakeMap3DMatrix m = square(5);
    m.values[2 * 5 + 2] = 10;  // the raised cell, row 2, column 2
    m.values[1 * 5 + 2] = 9;   // above it
    m.values[2 * 5 + 0] = 2;   // two to the left
    m.values[0 * 5 + 2] = 6;   // two above
    RaiseCell(m, 2, 2);
    EXPECT_EQ(m.at(2, 2), 11);
    // 6 ≤ 11 ÷ 6 × 22/3; 10 > 11 ÷ 10 × 22/3.
    EXPECT_EQ(m.at(1, 1), 6);
    // One step up would make 10, above the limit of about 8.07, so this neighbour keeps its 9.
    EXPECT_EQ(m.at(1, 2), 9);
    // Two cells away in the row: 3 ≤ 11 ÷ 3 × 11/3; in the column 7 > 11 ÷ 7 × 11/3, while
    // 6 ≤ 11 ÷ 6 × 11/3 below.
    EXPECT_EQ(m.at(2, 0), 3);
    EXPECT_EQ(m.at(0, 2), 6);
    EXPECT_EQ(m.at(4, 2), 6);
    // Outside the cross and the block nothing changes.
    EXPECT_EQ(m.at(0, 0), 5);
    EXPECT_EQ(m.readsOutside(), 0);
}

TEST(Map3DEdit, RaiseSkipsANeighbourHoldingMinusOne) {
    FakeMap3DMatrix m(3, 1, {-1, 10, 5});
    // One step up from −1 is 0, and the limit worked out in the test above divides by the raised
    // value. The cell must keep −1 while the 5 on the other side still rises.
    RaiseCell(m, 0, 1);
    EXPECT_EQ(m.values, (std::vector<double>{-1, 11, 6}));
}

TEST(Map3DEdit, RaiseAtTheCornerSkipsCellsOutside) {
    FakeMap3DMatrix m(2, 2, {10, 5, 5, 5});
    RaiseCell(m, 0, 0);
    EXPECT_EQ(m.values, (std::vector<double>{11, 6, 6, 6}));
    // The values are positive, so a minus sign in the log can only come from a row or column below
    // 0. Unlike readsOutside, this covers writes as well as reads.
    for (const std::string& entry : m.log)
        EXPECT_EQ(entry.find('-'), std::string::npos) << entry;
}

TEST(Map3DEdit, LowerStopsAtTheFirstCellHoldingOneAndKeepsWhatItChanged) {
    // Row 0: 10 10 10; row 1: 10 10 1; row 2: 10 10 10. Lowering (1, 1) visits row 0, then
    // (1, 0), (1, 1), then (1, 2), which holds 1.
    FakeMap3DMatrix m(3, 3, {10, 10, 10, 10, 10, 1, 10, 10, 10});
    LowerCell(m, 1, 1);
    // The centre ends at 9, not at 7 as in the next test: the stop ends the whole call, so the
    // column and row passes are not made, and nothing is rolled back.
    EXPECT_EQ(m.values, (std::vector<double>{9, 9, 9, 9, 9, 1, 10, 10, 10}));
}

TEST(Map3DEdit, LowerCanChangeACellMoreThanOnce) {
    FakeMap3DMatrix m = square(10);
    LowerCell(m, 2, 2);
    // The block, then the column and the row each pass over the cell again.
    EXPECT_EQ(m.at(2, 2), 7);
}

TEST(Map3DEdit, SelectionStepVisitsRowsThenColumnsAndGoesOnAfterARefusal) {
    FakeMap3DMatrix m(4, 3, std::vector<double>(12, 10));
    // The pair is row, column. The fake logs a write before refusing it, so the attempt still
    // appears in the order below while the value stays 10.
    m.refused = {{0, 1}};
    // Columns 1 to 3 (3 × 2 cells), rows 1 and 2; column 4 lies outside the matrix.
    StepSelection(m, {2, 1, 5, 2}, 1);
    std::vector<std::string> sets;
    for (const std::string& entry : m.log) {
        // Seven characters keep "set r c" and drop the value, which works while both indexes have
        // one digit.
        if (entry.rfind("set", 0) == 0)
            sets.push_back(entry.substr(0, 7));
    }
    EXPECT_EQ(sets, (std::vector<std::string>{"set 0 1", "set 0 2", "set 0 3", "set 1 1", "set 1 2",
                                              "set 1 3"}));
    EXPECT_EQ(m.at(0, 1), 10);
    EXPECT_EQ(m.at(0, 2), 11);
    EXPECT_EQ(m.at(1, 3), 11);
    EXPECT_EQ(m.at(0, 0), 10);
    EXPECT_EQ(m.readsOutside(), 0);
}

TEST(Map3DEdit, ArrowsMoveOrGrowTheSelection) {
    struct Row {
        const char* name;
        int key;
        bool turned;
        bool grow;
        TCellRect from;
        TCellRect to;
    };
    // Without shift a block first shrinks to its top-left cell: {2, 2, 4, 3} becomes (2, 2), then
    // moves right to (3, 2). With shift only the edge on the arrow's side moves, so {2, 2, 3, 2}
    // grows left to {1, 2, 3, 2}.
    const Row rows[] = {
        {"right collapses, then moves", Qt::Key_Right, false, false, {2, 2, 4, 3}, {3, 2, 3, 2}},
        {"left at column 1 stays", Qt::Key_Left, false, false, {1, 3, 1, 3}, {1, 3, 1, 3}},
        {"down stops at the last row", Qt::Key_Down, false, false, {2, 4, 2, 4}, {2, 4, 2, 4}},
        {"up", Qt::Key_Up, false, false, {2, 3, 3, 4}, {2, 2, 2, 2}},
        {"turned up acts as left", Qt::Key_Up, true, false, {3, 3, 3, 3}, {2, 3, 2, 3}},
        {"turned down acts as right", Qt::Key_Down, true, false, {3, 3, 3, 3}, {4, 3, 4, 3}},
        {"turned right acts as up", Qt::Key_Right, true, false, {3, 3, 3, 3}, {3, 2, 3, 2}},
        {"turned left acts as down", Qt::Key_Left, true, false, {3, 3, 3, 3}, {3, 4, 3, 4}},
        {"not an arrow keeps a block", Qt::Key_W, false, false, {2, 2, 4, 3}, {2, 2, 4, 3}},
        {"shift right grows", Qt::Key_Right, false, true, {2, 2, 3, 2}, {2, 2, 4, 2}},
        {"shift left grows", Qt::Key_Left, false, true, {2, 2, 3, 2}, {1, 2, 3, 2}},
        {"shift up at row 1 stays", Qt::Key_Up, false, true, {2, 1, 3, 2}, {2, 1, 3, 2}},
        {"shift down stops at the last row", Qt::Key_Down, false, true, {1, 1, 1, 4}, {1, 1, 1, 4}},
        {"shift turned up grows left", Qt::Key_Up, true, true, {2, 2, 2, 2}, {1, 2, 2, 2}},
    };
    for (const Row& row : rows) {
        // Turning is settled here, so moving and growing receive a direction that already fits the
        // view. Their limits are 5 columns and 4 rows.
        const Map3DArrow arrow = ArrowOf(row.key, row.turned);
        const TCellRect got =
            row.grow ? GrowSelection(row.from, arrow, 5, 4) : MoveSelection(row.from, arrow, 5, 4);
        EXPECT_EQ(got, row.to) << row.name;
    }
}

TEST(Map3DEdit, PanelValuesOnACellOfFifty) {
    struct Row {
        Map3DValueMode mode;
        double value;
        double result;
    };
    const Row rows[] = {
        {Map3DValueMode::Percent, 10, 55},  {Map3DValueMode::Percent, -100, 0},
        {Map3DValueMode::Relative, -1, 49}, {Map3DValueMode::Absolute, 3, 3},
        {Map3DValueMode::Absolute, -3, -3},
    };
    for (const Row& row : rows) {
        // A fresh matrix for each row bases every result on 50: 10 percent adds 5, −100 percent
        // takes it all away. The 7 lies outside the one-cell selection and must not change.
        FakeMap3DMatrix m(2, 1, {50, 7});
        ApplyValue(m, {1, 1, 1, 1}, row.mode, row.value);
        EXPECT_EQ(m.values, (std::vector<double>{row.result, 7})) << row.value;
    }
}
