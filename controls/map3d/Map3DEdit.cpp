/*
 * Turns arrow keys into selection moves and changes the matrix values under a selection.
 * Selections count from 1 with bounds included while the matrix counts from 0; forEachSelected
 * makes the shift. Raising or lowering one cell also walks its neighbourhood, where a neighbour
 * moves by one if a test against the edited value passes. Results of writes are ignored, so a
 * refused cell does not stop the edit.
 */
#include "controls/map3d/Map3DEdit.h"

#include <Qt>
#include <algorithm>
#include <functional>

namespace controls {

namespace {

bool inside(const Map3DMatrix& matrix, int row, int col) {
    return row >= 0 && row < matrix.RowCount() && col >= 0 && col < matrix.ColCount();
}

double read(Map3DMatrix& matrix, int row, int col) {
    // Zero stands for a read out of range, which leaves the variable alone; a failed read in range
    // still delivers the cached copy, so the result of GetData can be ignored.
    double value = 0;
    matrix.GetData(value, row, col);
    return value;
}

// Rows Top to Bottom, inside each the columns Left to Right; 0-based.
void forEachSelected(Map3DMatrix& matrix, const TCellRect& selection,
                     const std::function<void(int row, int col)>& visit) {
    for (int r = selection.Top - 1; r <= selection.Bottom - 1; ++r) {
        for (int c = selection.Left - 1; c <= selection.Right - 1; ++c) {
            if (inside(matrix, r, c))
                visit(r, c);
        }
    }
}

// The three neighbourhoods both spreading edits visit, in order, each with its share of the
// edited value: the 3 × 3 block at two thirds, then the column and the row two cells either side
// at one third. `visit` gives false to end the walk.
void forEachNeighbour(Map3DMatrix& matrix, int row, int col,
                      const std::function<bool(int row, int col, double share)>& visit) {
    // Cells beyond the map's edge count as visited, so the walk goes on past them; a false from
    // visit ends all three passes.
    const auto step = [&](int r, int c, double share) {
        return !inside(matrix, r, c) || visit(r, c, share);
    };
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = col - 1; c <= col + 1; ++c) {
            if (!step(r, c, 2 * (1.0 / 3)))
                return;
        }
    }
    // This pass meets the block's middle column again, and the edits read a cell afresh at every
    // visit: beside a cell raised to 10, a 1 becomes 2 in the block and 3 here.
    for (int r = row - 2; r <= row + 2; ++r) {
        if (!step(r, col, 1.0 / 3))
            return;
    }
    for (int c = col - 2; c <= col + 2; ++c) {
        if (!step(row, c, 1.0 / 3))
            return;
    }
}

}  // namespace

Map3DArrow ArrowOf(int key, bool turned) {
    switch (key) {
        case Qt::Key_Left:
            return turned ? Map3DArrow::Down : Map3DArrow::Left;
        case Qt::Key_Up:
            return turned ? Map3DArrow::Left : Map3DArrow::Up;
        case Qt::Key_Right:
            return turned ? Map3DArrow::Up : Map3DArrow::Right;
        case Qt::Key_Down:
            return turned ? Map3DArrow::Right : Map3DArrow::Down;
        default:
            return Map3DArrow::None;
    }
}

TCellRect MoveSelection(TCellRect s, Map3DArrow arrow, int cols, int rows) {
    if (arrow == Map3DArrow::None)
        return s;
    // Growing a one-cell selection applies the map limits: from column 3, Right gives 3 to 4 and
    // the cell lands on 4, while in the last column nothing grows and it stays.
    s = GrowSelection({s.Left, s.Top, s.Left, s.Top}, arrow, cols, rows);
    // The side that grew is where the cell went.
    if (arrow == Map3DArrow::Left || arrow == Map3DArrow::Up)
        return {s.Left, s.Top, s.Left, s.Top};
    return {s.Right, s.Bottom, s.Right, s.Bottom};
}

TCellRect GrowSelection(TCellRect s, Map3DArrow arrow, int cols, int rows) {
    switch (arrow) {
        case Map3DArrow::Left:
            s.Left = std::max(s.Left - 1, 1);
            break;
        case Map3DArrow::Up:
            s.Top = std::max(s.Top - 1, 1);
            break;
        case Map3DArrow::Right:
            s.Right = std::min(s.Right + 1, cols);
            break;
        case Map3DArrow::Down:
            s.Bottom = std::min(s.Bottom + 1, rows);
            break;
        case Map3DArrow::None:
            break;
    }
    return s;
}

void StepSelection(Map3DMatrix& matrix, const TCellRect& selection, double delta) {
    forEachSelected(matrix, selection,
                    [&](int r, int c) { matrix.SetData(read(matrix, r, c) + delta, r, c); });
}

void RaiseCell(Map3DMatrix& matrix, int row, int col) {
    if (!inside(matrix, row, col))
        return;
    const double raised = read(matrix, row, col) + 1;
    matrix.SetData(raised, row, col);
    forEachNeighbour(matrix, row, col, [&](int r, int c, double share) {
        // For positive values the test below amounts to next² <= share × raised². With raised at
        // 10, a block cell of 6 passes (7 against 9.5) and goes up, while one of 8 fails (9
        // against 7.4) and stays.
        const double next = read(matrix, r, c) + 1;
        // A neighbour holding −1 would divide by zero; it is left as it is.
        if (next != 0 && next <= (raised / next) * (raised * share))
            matrix.SetData(next, r, c);
        return true;
    });
}

void LowerCell(Map3DMatrix& matrix, int row, int col) {
    if (!inside(matrix, row, col))
        return;
    const double lowered = read(matrix, row, col);
    // No write comes before the walk, because the walk includes the edited cell and lowers it
    // there: from 10 the block visit writes 9, which is above the limit of 7.4.
    forEachNeighbour(matrix, row, col, [&](int r, int c, double share) {
        const double next = read(matrix, r, c) - 1;
        // Zero would be a divisor in the test below, so the whole walk ends here; cells lowered
        // earlier keep their new values.
        if (next == 0)
            return false;
        if (next >= (lowered / next) * (lowered * share))
            matrix.SetData(next, r, c);
        return true;
    });
}

void ApplyValue(Map3DMatrix& matrix, const TCellRect& selection, Map3DValueMode mode,
                double value) {
    forEachSelected(matrix, selection, [&](int r, int c) {
        const double old = read(matrix, r, c);
        switch (mode) {
            case Map3DValueMode::Absolute:
                matrix.SetData(value, r, c);
                break;
            case Map3DValueMode::Relative:
                matrix.SetData(old + value, r, c);
                break;
            case Map3DValueMode::Percent:
                // 50 with a value of 10 becomes 50 + 10 × 50 × 0.01 = 55.
                matrix.SetData(old + value * old * 0.01, r, c);
                break;
        }
    });
}

}  // namespace controls
