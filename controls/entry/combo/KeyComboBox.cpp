/*
 * Up and Down on a closed list follow the focus links, and are consumed even when no target is
 * found.
 */
#include "controls/entry/combo/KeyComboBox.h"

namespace controls {

bool TKeyComboBox::closedArrow(bool forward) {
    if (!moveFocus_)
        return false;
    QWidget* target = forward ? FindNextInChain(*this, *this) : FindPrevInChain(*this, *this);
    if (target)
        target->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace controls
