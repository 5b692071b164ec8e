#pragma once

#include <Qt>

#include "controls/entry/FocusChain.h"

namespace controls {

class TCustomDrawGrid;

// Where Up and Down leave a grid at its first and last data row: NextControl (PrevControl)
// when it can take the focus, else the next (previous) control in tab order.
class GridFocusLinks : public ChainLinks {
public:
    bool ArrowMoveFocus() const { return arrowMoveFocus_; }
    void SetArrowMoveFocus(bool on) { arrowMoveFocus_ = on; }
    void FocusNextControl();
    void FocusPrevControl();

protected:
    // Up in the first data row or Down in the last, without Shift and with ArrowMoveFocus, moves
    // the focus on and consumes the key; Shift leaves it to the grid to grow the selection.
    void LeaveAtEdge(const TCustomDrawGrid& grid, int& key, Qt::KeyboardModifiers modifiers);

private:
    bool arrowMoveFocus_ = true;
};

}  // namespace controls
