// The base grid's in-place editor: a line edit over the current cell while EditorMode is on.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "controls/grid/CustomDrawGrid.h"

namespace controls {

QString TCustomDrawGrid::GetEditText(int, int) {
    return {};
}

void TCustomDrawGrid::SetEditText(int, int, const QString&) {}

QLineEdit* TCustomDrawGrid::InplaceEditor() const {
    return editorMode_ && editor_ && !editor_->isHidden() ? editor_.data() : nullptr;
}

void TCustomDrawGrid::SetEditorMode(bool on) {
    if (on)
        showEditor(nullptr);
    else
        hideEditor(true);
}

void TCustomDrawGrid::KeyPress(QChar& key) {
    ControlBase<QFrame>::KeyPress(key);
    if (key.isNull() || !options_.testFlag(goEditing) || editorMode_)
        return;
    // Backspace opens an empty editor, as it would have erased the selected text.
    if (key == QChar(0x08)) {
        const QString empty;
        showEditor(&empty);
    } else if (key.unicode() >= 0x20 && key.unicode() != 0x7F) {
        const QString typed(key);
        showEditor(&typed);
    } else {
        return;
    }
    key = QChar(0);
}

void TCustomDrawGrid::showEditor(const QString* typed) {
    if (editorMode_ || !options_.testFlag(goEditing))
        return;
    editorMode_ = true;
    editCol_ = col_;
    editRow_ = row_;
    const QString text = GetEditText(editCol_, editRow_);
    if (!editorMode_)
        return;
    if (!editor_) {
        editor_ = new QLineEdit(this);
        editor_->setObjectName(QStringLiteral("InplaceEdit"));
        editor_->setFrame(false);
        editor_->installEventFilter(this);
    }
    editor_->setFont(font());
    editor_->setText(typed ? *typed : text);
    if (typed)
        editor_->end(false);
    else
        editor_->selectAll();
    editor_->setGeometry(editorRect());
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
}

void TCustomDrawGrid::hideEditor(bool commit) {
    if (!editorMode_)
        return;
    editorMode_ = false;
    // Closed while it opened: nothing was shown and nothing was typed.
    if (!editor_ || editor_->isHidden())
        return;
    const QString text = editor_->text();
    // Hiding the focused editor would pass the focus down the tab order instead of back here.
    if (editor_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    editor_->hide();
    if (commit)
        SetEditText(editCol_, editRow_, text);
    InvalidateCell(editCol_, editRow_);
}

void TCustomDrawGrid::placeEditor() {
    if (!editorMode_ || !editor_ || editor_->isHidden())
        return;
    if (editCol_ >= ColCount() || editRow_ >= RowCount()) {
        hideEditor(false);
        return;
    }
    editor_->setGeometry(editorRect());
}

QRect TCustomDrawGrid::editorRect() const {
    return CellRect(editCol_, editRow_).translated(clientOrigin()).intersected(contentsRect());
}

bool TCustomDrawGrid::editorKey(QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            hideEditor(true);
            return true;
        case Qt::Key_Escape:
            hideEditor(false);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // The grid moves on, as it would have from the cell itself.
            hideEditor(true);
            QKeyEvent moved(event.type(), event.key(), event.modifiers(), event.text());
            QApplication::sendEvent(this, &moved);
            return true;
        }
        default:
            return false;
    }
}

bool TCustomDrawGrid::eventFilter(QObject* watched, QEvent* event) {
    if (!editorMode_ || watched != editor_)
        return ControlBase<QFrame>::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
            return editorKey(static_cast<QKeyEvent&>(*event));
        case QEvent::FocusOut:
            // The editor's own context menu takes the focus for a moment.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                hideEditor(true);
            return false;
        default:
            return false;
    }
}

}  // namespace controls
