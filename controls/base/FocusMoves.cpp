/*
 * Walks Qt's focus chain by hand to find and focus the next widget that Tab could reach.
 */
#include "controls/base/FocusMoves.h"

#include <QApplication>
#include <QWidget>

namespace controls {

bool CanFocus(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled();
}

void MoveFocusInTabOrder(bool forward) {
    QWidget* window = QApplication::activeWindow();
    if (!window)
        return;
    QWidget* start = window->focusWidget() ? window->focusWidget() : window;
    const auto step = [forward](QWidget* widget) {
        return forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
    };
    // The chain is circular, so arriving back at the start means that no other widget qualifies,
    // and the focus stays where it is.
    for (QWidget* candidate = step(start); candidate && candidate != start;
         candidate = step(candidate)) {
        if (candidate->window() == window && (candidate->focusPolicy() & Qt::TabFocus) &&
            CanFocus(candidate)) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

}  // namespace controls
