/*
 * Decides when a typed entry is taken or dropped and where the focus goes afterwards, leaving the
 * taking itself to the derived field's AcquireValue and RestoreValue. The modified flag links the
 * steps: the field sets it on typing, and the arrow and exit steps act on the entry only while it
 * is set. The field and core are held by reference and must outlive this object.
 */
#include "controls/entry/GuardedEdit.h"

#include <QLineEdit>

#include "controls/base/ControlCore.h"
#include "controls/base/FocusMoves.h"
#include "controls/entry/EditAlignment.h"

namespace controls {

GuardedEdit::GuardedEdit(QLineEdit& field, ControlCore& core) : field_(field), core_(core) {
    field_.setAlignment(editAlignment(alignment_));
}

void GuardedEdit::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    field_.setAlignment(editAlignment(alignment));
}

void GuardedEdit::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    fitHeight();
}

void GuardedEdit::fitHeight() {
    if (autoSize_)
        core_.setHeight(field_.sizeHint().height());
}

void GuardedEdit::FocusNextControl() {
    focusAlong(true);
}

void GuardedEdit::FocusPrevControl() {
    focusAlong(false);
}

// In mfSelected a missing link keeps the focus where it is, while a link that cannot take the
// focus falls back to the tab order. mfTabOrder ignores the links.
void GuardedEdit::focusAlong(bool forward) {
    if (moveFocusMode_ == mfNone)
        return;
    if (moveFocusMode_ == mfSelected) {
        QWidget* link = forward ? NextControl() : PrevControl();
        if (!link)
            return;
        if (CanFocus(link)) {
            link->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    MoveFocusInTabOrder(forward);
}

void GuardedEdit::guardedKeyDown(int& key) {
    switch (key) {
        case Qt::Key_Escape:
            // Escape restores even when nothing was typed, and the key stays set for the ordinary
            // handling.
            RestoreValue();
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (moveFocusMode_ != mfNone) {
                const bool forward = key == Qt::Key_Down;
                // Cleared before accepting, so the arrow is consumed even when the entry is
                // refused and the focus stays.
                key = 0;
                // With Validation on, nothing is accepted here; the entry is discarded by
                // guardedDoExit once the focus leaves.
                if (!validation_ && modified_ && !AcquireValue())
                    break;
                focusAlong(forward);
            }
            break;
        default:
            break;
    }
}

// Runs AcquireValue even for an unmodified entry; a refusal keeps the focus in the field.
void GuardedEdit::guardedEnterTyped() {
    if (AcquireValue())
        FocusNextControl();
}

void GuardedEdit::guardedDoEnter() {
    if (autoSelect_)
        field_.selectAll();
}

void GuardedEdit::guardedDoExit() {
    if (!modified_)
        return;
    if (validation_)
        RestoreValue();
    else
        AcquireValue();
}

}  // namespace controls
