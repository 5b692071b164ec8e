/*
 * Maps the busy shape to one wait cursor on Qt's override stack and reads the shape back from that
 * stack, so no copy of it is stored here.
 */
#include "platform/gui/QtScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::gui {

void QtScreenCursor::set(CursorShape shape) {
    if (shape == CursorShape::Default) {
        // Pops until the stack is empty, so overrides pushed elsewhere go too.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor busy(Qt::WaitCursor);
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(busy);
    else
        QGuiApplication::setOverrideCursor(busy);
}

CursorShape QtScreenCursor::shape() const {
    return QGuiApplication::overrideCursor() ? CursorShape::Busy : CursorShape::Default;
}

}  // namespace platform::gui
