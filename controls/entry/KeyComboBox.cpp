/*
 * Connects a non-editable combo box to ComboKeys, which holds the list state and runs the key,
 * focus and selection steps. Qt's virtual calls are handed to keys_, and keys_ calls back through
 * ordinaryChange and closedArrow for what this box decides itself. The skin is told of each bounds
 * change after the ordinary handling.
 */
#include "controls/entry/KeyComboBox.h"

#include <QWheelEvent>

#include "controls/base/FocusMoves.h"

namespace controls {

TKeyComboBox::TKeyComboBox(QWidget* parent)
    : ControlBase(parent), skin_(*this), keys_(*this, *this, *this) {
    setEditable(false);
    // A wheel turn must not take the focus: over an unfocused box it is ignored.
    setFocusPolicy(Qt::StrongFocus);
    // Qt emits activated for a user's choice only, so SetItemIndex does not fire OnChange.
    connect(this, &QComboBox::activated, this, [this] { keys_.Change(); });
}

// DropDown marks the list as used before it shows, which toggleListOnEnter relies on right after
// opening it.
void TKeyComboBox::showPopup() {
    keys_.DropDown();
    ControlBase::showPopup();
}

// No ControlBase call is needed here or in the next three steps: ComboKeys runs the ControlCore
// handling itself.
void TKeyComboBox::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    keys_.KeyDown(key, modifiers);
}

void TKeyComboBox::KeyPress(QChar& key) {
    keys_.KeyPress(key);
}

void TKeyComboBox::DoEnter() {
    keys_.DoEnter();
}

void TKeyComboBox::DoExit() {
    keys_.DoExit();
}

void TKeyComboBox::BoundsChanged(const QRect& before) {
    ControlBase::BoundsChanged(before);
    skin_.boundsChanged();
}

void TKeyComboBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    ControlBase::wheelEvent(event);
}

void TKeyComboBox::ordinaryChange() {
    if (OnChange)
        OnChange(*this);
}

bool TKeyComboBox::closedArrow(bool forward) {
    if (!moveFocus_)
        return false;
    QWidget* target = forward ? FindNextInChain(*this, *this) : FindPrevInChain(*this, *this);
    if (target)
        target->setFocus(Qt::TabFocusReason);
    // Consumed even when the chain offers no target; otherwise the closed box would step its
    // selection.
    return true;
}

}  // namespace controls
