/*
 * Gives the derived drop-down boxes one shared wiring: Qt's virtual calls go to keys_, which runs
 * the steps and calls back through the ComboKeyHooks functions. closedArrow is left for the
 * derived box to define.
 */
#include "controls/entry/combo/KeyedComboBox.h"

#include <QWheelEvent>

namespace controls {

KeyedComboBox::KeyedComboBox(QWidget* parent)
    : ControlBase(parent), SkinMembers(*this, asShapeFixedWidth), keys_(*this, *this, *this) {
    setEditable(false);
    // A wheel turn must not take the focus: over an unfocused box it is ignored.
    setFocusPolicy(Qt::StrongFocus);
    // Only a user's choice emits activated, so setting the index from the program does not run
    // Change.
    connect(this, &QComboBox::activated, this, [this] { keys_.Change(); });
}

void KeyedComboBox::showPopup() {
    // Must come before the list shows: it marks the list as used.
    keys_.DropDown();
    ControlBase::showPopup();
}

void KeyedComboBox::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    keys_.KeyDown(key, modifiers);
}

void KeyedComboBox::KeyPress(QChar& key) {
    keys_.KeyPress(key);
}

void KeyedComboBox::DoEnter() {
    keys_.DoEnter();
}

void KeyedComboBox::DoExit() {
    keys_.DoExit();
}

void KeyedComboBox::BoundsChanged(const QRect& before) {
    ControlBase::BoundsChanged(before);
    skinSet().boundsChanged();
}

void KeyedComboBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Ignored, the turn can pass to the parent, such as a scrolling area.
        event->ignore();
        return;
    }
    ControlBase::wheelEvent(event);
}

void KeyedComboBox::ordinaryChange() {
    if (OnChange)
        OnChange(*this);
}

}  // namespace controls
