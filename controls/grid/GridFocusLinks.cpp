/*
 * Moves the focus out of a grid when an arrow key is pressed at the edge of its data rows.
 */
#include "controls/grid/GridFocusLinks.h"

#include "controls/grid/CustomDrawGrid.h"

namespace controls {

void GridFocusLinks::FocusNextControl() {
    FocusNextLink(*this);
}

void GridFocusLinks::FocusPrevControl() {
    FocusPrevLink(*this);
}

void GridFocusLinks::LeaveAtEdge(const TCustomDrawGrid& grid, int& key,
                                 Qt::KeyboardModifiers modifiers) {
    if (!arrowMoveFocus_ || modifiers.testFlag(Qt::ShiftModifier))
        return;
    // Row numbers include the fixed rows, so the first data row has the index FixedRows.
    if (key == Qt::Key_Up && grid.Row() == grid.FixedRows()) {
        FocusPrevControl();
        key = 0;
    } else if (key == Qt::Key_Down && grid.Row() == grid.RowCount() - 1) {
        FocusNextControl();
        key = 0;
    }
}

}  // namespace controls
