/*
 * Turns mouse events on a hooked control into moves and resizes in grid steps. While unlocked, the
 * event filter passes hover movements to zoneAt, which picks the zone and with it the cursor. A
 * left press freezes that zone and records the start point; later movements then go through
 * DoResize or DoMove until the release. Locking or unhooking gives the control back its own cursor
 * and mouse tracking.
 */
#include "controls/base/Resizer.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

#include "controls/base/ControlCore.h"
#include "platform/system/WindowMessages.h"

namespace controls {

namespace {

constexpr int kSmallestSide = 6;

// The class library's sizing cursors, by zone.
Qt::CursorShape zoneCursor(int zone) {
    switch (zone) {
        case 1:
        case 2:
            return Qt::SizeVerCursor;
        case 3:
        case 4:
            return Qt::SizeHorCursor;
        case 5:
        case 7:
            return Qt::SizeFDiagCursor;
        case 6:
        case 8:
            return Qt::SizeBDiagCursor;
        default:
            return Qt::SizeAllCursor;
    }
}

// Whole grid steps of `delta`, truncated toward zero.
int gridSteps(int delta, int grid) {
    // Integer division drops the remainder: with a grid of 10, a delta of 27 gives 20 and -27
    // gives -20, while anything short of a full step gives 0. The grid must not be 0, which
    // SetGridSpacing ensures by its minimum of 1.
    return grid * (delta / grid);
}

}  // namespace

TResizer::TResizer(QWidget& control) : QObject(&control) {
    setObjectName(QStringLiteral("Resizer"));
    if (auto* core = dynamic_cast<ControlCore*>(&control))
        core->addSubObject(*this);
    hook(control);
}

TResizer::TResizer(QObject* owner) : QObject(owner) {}

TResizer::~TResizer() {
    unhook();
}

void TResizer::hook(QWidget& control) {
    control_ = &control;
    start_ = control.pos();
    cursorZone_ = 0;
    control.installEventFilter(this);
    // A mover that is not the control's child can outlive it, so this signal is what resets and
    // locks the mover then.
    destroyedConnection_ =
        connect(&control, &QObject::destroyed, this, &TResizer::controlDestroyed);
}

void TResizer::unhook() {
    if (!control_)
        return;
    disconnect(destroyedConnection_);
    control_->removeEventFilter(this);
    // While the mover is locked, tracking was either never changed or already put back by
    // SetLockControl, and ownTracking_ may hold no value of this control's.
    if (!locked_)
        control_->setMouseTracking(ownTracking_);
    showOwnCursor();
    control_ = nullptr;
}

// Only the mover's own state is reset. The control is being destroyed, so its cursor and tracking
// are not restored.
void TResizer::controlDestroyed() {
    control_ = nullptr;
    dragging_ = false;
    zone_ = 0;
    cursorZone_ = 0;
    locked_ = true;
}

// crDefault: the control's own cursor (a line edit's I-beam), as it was before the mover showed a
// sizing cursor. A control whose cursor the mover never changed is left alone, so that a locked
// mover never touches it.
void TResizer::showOwnCursor() {
    if (cursorZone_ == 0)
        return;
    cursorZone_ = 0;
    if (ownCursor_)
        control_->setCursor(*ownCursor_);
    else
        control_->unsetCursor();
}

void TResizer::showZoneCursor(int zone) {
    if (zone == cursorZone_)
        return;
    if (zone == 0) {
        showOwnCursor();
        return;
    }
    // The control's cursor is saved only when leaving zone 0; saving it between two zones would
    // record a sizing cursor as the control's own. WA_SetCursor tells a cursor set on the control
    // itself from an inherited one, which unsetCursor brings back.
    if (cursorZone_ == 0) {
        ownCursor_.reset();
        if (control_->testAttribute(Qt::WA_SetCursor))
            ownCursor_ = control_->cursor();
    }
    cursorZone_ = zone;
    control_->setCursor(zoneCursor(zone));
}

void TResizer::SetResizingDistance(int pixels) {
    if (pixels < 0)
        return;
    // For a control of 100 by 20 pixels, 19 is accepted and 20 is ignored.
    if (control_ && pixels >= std::min(control_->width(), control_->height()))
        return;
    resizingBorder_ = pixels;
}

void TResizer::SetGridSpacing(int pixels) {
    gridDimension_ = std::max(pixels, 1);
}

void TResizer::SetLockControl(bool lock) {
    dragging_ = false;
    // Tracking is touched only on a real change of state. Unlocking twice would otherwise save the
    // mover's own setting as the control's, and the control would keep tracking after the lock.
    const bool wasLocked = locked_;
    locked_ = lock;
    if (!control_)
        return;
    // Unlocked, hover moves choose the zone and its cursor.
    if (wasLocked && !lock) {
        ownTracking_ = control_->hasMouseTracking();
        control_->setMouseTracking(true);
    } else if (!wasLocked && lock) {
        control_->setMouseTracking(ownTracking_);
    }
    showOwnCursor();
}

void TResizer::loaded() {
    zone_ = 0;
    SetLockControl(true);
}

bool TResizer::eventFilter(QObject* watched, QEvent* event) {
    if (locked_ || watched != control_)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto& mouse = static_cast<QMouseEvent&>(*event);
    const QPoint at = mouse.position().toPoint();
    if (type == QEvent::MouseMove) {
        mouseMove(at);
        return true;
    }
    // Other buttons still reach the control, so a right click works on it even while the mover is
    // unlocked.
    if (mouse.button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonPress) {
        mouseDown(at);
    } else if (type == QEvent::MouseButtonRelease) {
        mouseUp();
    } else {
        if (!fixDblClick_)
            return false;
        SetLockControl(true);
    }
    return true;
}

// Qt's implicit grab from the press keeps the movements coming while the button is held; an
// explicit grab would stay behind if the mover locked in mid-drag.
void TResizer::mouseDown(QPoint at) {
    if (!resizingMode_)
        return;
    start_ = at;
    dragging_ = true;
    // The point is packed into one number, y above the low 16 bits and x within them: x 5 and y 3
    // give (3 << 16) | 5 = 196613. The mask keeps a negative x from overwriting y.
    if (zone_ != 0)
        platform::sendWindowMessage(control_, platform::WM_STARTRESIZING, zone_,
                                    (qint64(at.y()) << 16) | (at.x() & 0xFFFF));
}

void TResizer::mouseUp() {
    platform::sendWindowMessage(control_, platform::WM_ENDRESIZING, 0, 0);
    zone_ = 0;
    dragging_ = false;
    if (control_)
        showOwnCursor();
}

// Zones are 1 top, 2 bottom, 3 left, 4 right, 5 top-left, 6 bottom-left, 7 bottom-right, 8
// top-right, 9 move and 0 none. Corners come first because a corner point also lies in two edge
// bands. With the default mode and border of 8, on a control 100 wide, x 7 gives zone 3, x 92
// still gives 9 and x 93 gives 4.
int TResizer::zoneAt(QPoint at) const {
    const int b = resizingBorder_;
    const int x = at.x();
    const int y = at.y();
    const int cw = control_->rect().width();
    const int ch = control_->rect().height();
    const bool move = resizingMode_.testFlag(raMove);
    const bool left = x < b;
    const bool right = x > cw - b;
    const bool top = y < b;
    const bool bottom = y > ch - b;
    if (resizingMode_.testFlag(raCorner)) {
        if (left && top && move)
            return 5;
        if (right && bottom)
            return 7;
        if (left && bottom && move)
            return 6;
        if (right && top && move)
            return 8;
    }
    if (resizingMode_.testFlag(raHorizontal)) {
        if (left && move)
            return 3;
        if (right)
            return 4;
    }
    if (resizingMode_.testFlag(raVertical)) {
        if (top && move)
            return 1;
        if (bottom)
            return 2;
    }
    return move ? 9 : 0;
}

void TResizer::mouseMove(QPoint at) {
    // The zone changes only between drags, so a drag keeps the edge it began with even when the
    // pointer leaves that band.
    if (!dragging_) {
        zone_ = zoneAt(at);
        showZoneCursor(zone_);
        return;
    }
    const int g = gridDimension_;
    const int x = at.x();
    const int y = at.y();
    // Points are relative to the control. Dragging a top or left edge moves the origin, which
    // itself brings the pointer back towards start_, so start_ stays. Dragging a bottom or right
    // edge leaves the origin alone, so start_ must advance by the steps taken or the next movement
    // would count them again. In zone 4 with a grid of 10 and start x 95, a pointer at 118 widens
    // the control by 20 and moves start_ to 115, leaving 3 pixels for later.
    switch (zone_) {
        case 1:
            DoResize(0, false, start_.y() - y, true);
            break;
        case 2:
            DoResize(0, false, y - start_.y(), false);
            start_.ry() += gridSteps(y - start_.y(), g);
            break;
        case 3:
            DoResize(start_.x() - x, true, 0, false);
            break;
        case 4:
            DoResize(x - start_.x(), false, 0, false);
            start_.rx() += gridSteps(x - start_.x(), g);
            break;
        case 5:
            DoResize(start_.x() - x, true, start_.y() - y, true);
            break;
        case 6:
            DoResize(start_.x() - x, true, y - start_.y(), false);
            start_.ry() += gridSteps(y - start_.y(), g);
            break;
        case 7:
            DoResize(x - start_.x(), false, y - start_.y(), false);
            start_.rx() += gridSteps(x - start_.x(), g);
            start_.ry() += gridSteps(y - start_.y(), g);
            break;
        case 8:
            DoResize(x - start_.x(), false, start_.y() - y, true);
            start_.rx() += gridSteps(x - start_.x(), g);
            break;
        case 9:
            // The resulting position, not the distance, is cut to the grid: a control at x 34
            // dragged by 9 goes to 40, not 43.
            if (control_)
                DoMove(std::max(0, gridSteps(control_->x() + x - start_.x(), g)),
                       std::max(0, gridSteps(control_->y() + y - start_.y(), g)));
            break;
        default:
            break;
    }
}

void TResizer::applyBounds(int left, int top, int width, int height) {
    setBoundsOf(*control_, left, top, width, height);
}

void TResizer::DoMove(int left, int top) {
    if (OnMove)
        OnMove(*this, left, top);
    if (!control_)
        return;
    // The second call reads the position and size afresh, so it builds on whatever the first one
    // left.
    applyBounds(control_->x(), top, control_->width(), control_->height());
    applyBounds(left, control_->y(), control_->width(), control_->height());
}

// A positive delta enlarges the control whichever edge is dragged; mouseMove chooses the sign
// accordingly.
void TResizer::DoResize(int dx, bool moveLeft, int dy, bool moveTop) {
    if (OnResize)
        OnResize(*this, dx, dy);
    if (!control_)
        return;
    const int g = gridDimension_;
    // One axis: the origin moves only where the edge dragged is the near one, and never below
    // 0; there the size stays.
    const auto axis = [g](int origin, int size, int delta, bool moveOrigin) {
        // Dragging the left edge out by 27 with a grid of 10, origin 50 and size 100 gives 20 in
        // steps, origin 30 and size 120, so the right edge stays at 150. From origin 10 the result
        // would be -10, so the origin becomes 0 and the size stays 100.
        const int steps = gridSteps(delta, g);
        int newOrigin = origin;
        int newSize = size + steps;
        if (moveOrigin) {
            newOrigin = origin - steps;
            if (newOrigin < 0) {
                newOrigin = 0;
                newSize = size;
            }
        }
        return std::pair{newOrigin, std::max(newSize, kSmallestSide)};
    };
    const auto [left, width] = axis(control_->x(), control_->width(), dx, moveLeft);
    const auto [top, height] = axis(control_->y(), control_->height(), dy, moveTop);
    if (width != control_->width())
        applyBounds(control_->x(), control_->y(), width, control_->height());
    if (height != control_->height())
        applyBounds(control_->x(), control_->y(), control_->width(), height);
    if (top != control_->y())
        applyBounds(control_->x(), top, control_->width(), control_->height());
    if (left != control_->x())
        applyBounds(left, control_->y(), control_->width(), control_->height());
}

TComponentResizer::TComponentResizer(QObject* owner) : TResizer(owner) {}

void TComponentResizer::SetOwner(QWidget* control) {
    const bool lock = LockControl();
    // Locking first ends any drag and restores the old control. The new one is then hooked while
    // locked, so that unlocking saves its own tracking setting.
    SetLockControl(true);
    unhook();
    if (!control)
        return;
    hook(*control);
    SetLockControl(lock);
}

}  // namespace controls
