/*
 * Runs the keyboard life of a combo box and its popup list. Keys reach KeyDown and KeyPress from
 * the box, or, while the list is open, from the filter on the popup's view through runKeySteps.
 * Two fields carry the state: listUsed_ decides whether Enter opens or confirms, and entryItem_ is
 * where Escape returns. The ordinary handling is called as core_.ControlCore::..., because a
 * virtual call would land in the box's override and come straight back here.
 */
#include "controls/entry/combo/ComboKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <algorithm>

#include "controls/base/ControlCore.h"
#include "controls/base/FocusMoves.h"
#include "controls/base/TypedKey.h"

namespace controls {

namespace {

constexpr char16_t kEnter = 0x0D;

}  // namespace

void ComboKeyHooks::enterTyped(ComboKeys& keys) {
    keys.toggleListOnEnter();
}

// The box becomes the QObject parent although the box also holds this object as a member; the
// member is destroyed first and then leaves the parent's child list, so it is not deleted twice.
ComboKeys::ComboKeys(QComboBox& box, ControlCore& core, ComboKeyHooks& hooks)
    : QObject(&box), box_(box), core_(core), hooks_(hooks) {
    // view() makes the popup, whose own filter goes on the view first; a filter installed later
    // runs before it.
    box_.view()->installEventFilter(this);
}

bool ComboKeys::DroppedDown() const {
    return box_.view()->isVisible();
}

void ComboKeys::SetDroppedDown(bool dropped) {
    if (dropped == DroppedDown())
        return;
    if (dropped)
        box_.showPopup();
    else
        box_.hidePopup();
}

void ComboKeys::DoEnter() {
    listUsed_ = false;
    entryItem_ = box_.currentIndex();
    core_.ControlCore::DoEnter();
}

void ComboKeys::DropDown() {
    listUsed_ = true;
}

// With the list open, a selection only fires the change and entryItem_ stays, so Escape can still
// undo it. With the list closed, a virtual KeyPress sends Enter through the box; since listUsed_
// is true, toggleListOnEnter keeps the list closed and records the new entry item.
void ComboKeys::Change() {
    hooks_.ordinaryChange();
    if (DroppedDown())
        return;
    // A selection made with the list closed, or one that closed it, counts as confirmed.
    listUsed_ = true;
    QChar enter(kEnter);
    core_.KeyPress(enter);
}

void ComboKeys::KeyPress(QChar& key) {
    if (key == QChar(kEnter))
        hooks_.enterTyped(*this);
    core_.ControlCore::KeyPress(key);
    // After an Enter that opened the list this is true, so the next Enter confirms; after a
    // confirming Enter it is false, so the next one opens again.
    listUsed_ = DroppedDown();
    key = QChar();
}

// Opening goes through the box's showPopup and DropDown, which sets listUsed_, so the entry item
// is recorded on opening as well as on confirming.
void ComboKeys::toggleListOnEnter() {
    SetDroppedDown(!listUsed_);
    if (listUsed_)
        entryItem_ = box_.currentIndex();
}

void ComboKeys::closeKeepingHighlight() {
    if (!DroppedDown())
        return;
    // Read before the list closes, as the highlight may differ from the box's selection.
    const QModelIndex highlighted = box_.view()->currentIndex();
    if (highlighted.isValid())
        box_.setCurrentIndex(highlighted.row());
    SetDroppedDown(false);
}

void ComboKeys::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    const bool open = DroppedDown();
    const int last = box_.count() - 1;
    switch (key) {
        case Qt::Key_Escape:
            if (open) {
                SetDroppedDown(false);
                listUsed_ = false;
                // If the list opened on item 2 and the arrows moved to 4, entryItem_ is still 2
                // and the box returns there.
                box_.setCurrentIndex(entryItem_);
                key = 0;
            }
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!open)
                key = 0;
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            key = 0;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const bool forward = key == Qt::Key_Down;
            if (open) {
                // Wraps at the ends: with five items, Down on index 4 selects 0 and Up on 0
                // selects 4. Elsewhere the key stays set for the ordinary step.
                if (box_.currentIndex() == (forward ? last : 0)) {
                    select(forward ? 0 : last);
                    key = 0;
                }
            } else if (hooks_.closedArrow(forward)) {
                key = 0;
            }
            break;
        }
        default:
            break;
    }
    core_.ControlCore::KeyDown(key, modifiers);
}

void ComboKeys::DoExit() {
    SetDroppedDown(false);
    core_.ControlCore::DoExit();
}

bool ComboKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_.view())
        return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The key comes to the view as a key press, where the steps take it.
            event->accept();
            return true;
        case QEvent::KeyPress:
            // Returning true keeps the key from the view and from the popup filter installed
            // earlier.
            keyInOpenList(static_cast<QKeyEvent&>(*event));
            return true;
        default:
            return false;
    }
}

void ComboKeys::keyInOpenList(QKeyEvent& event) {
    // Tab never goes through the key steps: the list closes first, then the focus moves, backwards
    // for Backtab or with Shift.
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) {
        SetDroppedDown(false);
        MoveFocusInTabOrder(event.key() == Qt::Key_Tab &&
                            !event.modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    runKeySteps(core_, event, [this](QKeyEvent& key) { stepInOpenList(key); });
}

void ComboKeys::stepInOpenList(const QKeyEvent& event) {
    if (!DroppedDown())
        return;
    const int current = box_.currentIndex();
    const int last = box_.count() - 1;
    // One less than the visible rows, so a page keeps one row in sight: 10 visible rows give a
    // step of 9. The lower bound keeps the step at 1 for a one-row list.
    const int page = std::max(1, box_.maxVisibleItems() - 1);
    int target = current;
    switch (event.key()) {
        case Qt::Key_Up:
            target = current - 1;
            break;
        case Qt::Key_Down:
            target = current + 1;
            break;
        case Qt::Key_PageUp:
            target = current - page;
            break;
        case Qt::Key_PageDown:
            target = current + page;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = last;
            break;
        default:
            return;
    }
    // From index 3 of 8 items, a step of 9 gives 12, clamped to 7. An empty list has last at -1;
    // the inner max keeps the clamp's bounds in order, and the next test then leaves.
    target = std::clamp(target, 0, std::max(last, 0));
    if (target == current || last < 0)
        return;
    select(target);
    Change();
}

// Moves the view's highlight together with the box's selection, so the open list shows the item
// chosen.
void ComboKeys::select(int index) {
    box_.setCurrentIndex(index);
    box_.view()->setCurrentIndex(
        box_.model()->index(index, box_.modelColumn(), box_.rootModelIndex()));
}

}  // namespace controls
