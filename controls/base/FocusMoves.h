#pragma once

class QWidget;

namespace controls {

// Whether `widget` can take the focus: enabled and visible with all its parents. A control on a
// page that is not shown cannot.
bool CanFocus(const QWidget* widget);

// Moves the focus of the active window to the next (or, with `forward` false, the previous)
// widget along its tab order that accepts Tab focus and can take the focus, wrapping round; the
// dialog message the class library's fields sent to the screen's active form. Nothing happens
// without an active window.
void MoveFocusInTabOrder(bool forward);

}  // namespace controls
