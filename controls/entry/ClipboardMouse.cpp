#include "controls/entry/ClipboardMouse.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include "controls/base/TypedKey.h"

namespace controls {

ClipboardMouse::ClipboardMouse(QLineEdit& field, KeySteps& steps)
    : QObject(&field), field_(field), steps_(steps) {
    field.setAttribute(Qt::WA_InputMethodEnabled, false);
    field.setAcceptDrops(false);
    field.installEventFilter(this);
}

bool ClipboardMouse::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &field_)
        return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Refused even when sent straight to the field: a drop would bring in text that no
            // filter saw.
            event->ignore();
            return true;
        case QEvent::MouseButtonRelease: {
            const QClipboard* clipboard = QGuiApplication::clipboard();
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton ||
                !clipboard->supportsSelection())
                return false;
            // The press has put the cursor where the user clicked, as for any paste there.
            if (!field_.isReadOnly()) {
                field_.deselect();
                typeThroughKeyFilter(field_, steps_, clipboard->text(QClipboard::Selection));
            }
            event->accept();
            return true;
        }
        default:
            return false;
    }
}

void typeThroughKeyFilter(QLineEdit& field, KeySteps& steps, const QString& text) {
    for (QChar typed : text) {
        if (!typed.isPrint())
            continue;
        steps.KeyPress(typed);
        if (!typed.isNull())
            field.insert(QString(typed));
    }
}

}  // namespace controls
