#pragma once

#include <QCursor>
#include <QFlags>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace controls {

// What a mover may do: resize at the top and bottom edges, at the left and right edges, at the
// corners, and move the control. The top and left edges and every corner but the bottom-right
// also need raMove, because dragging them moves the control's origin.
enum TResizingKind { raVertical = 0x1, raHorizontal = 0x2, raCorner = 0x4, raMove = 0x8 };
Q_DECLARE_FLAGS(TResizingMode, TResizingKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TResizingMode)

// Lets the user move and resize one control with the mouse while the program runs, in steps of
// a grid, the way a form designer does. Locked (the initial state) it is transparent: its event
// filter returns at once. Unlocked, the left button and every mouse movement over the control
// belong to it; sizing cursors show near the edges and corners. The control is told when a drag
// starts and ends with WM_STARTRESIZING and WM_ENDRESIZING.
class TResizer : public QObject {
    Q_OBJECT

public:
    // Hooks `control` and lives as its child, named "Resizer".
    explicit TResizer(QWidget& control);
    ~TResizer() override;

    // Width of the sensitive band along each edge. A negative value, or one not below the
    // smaller of the control's width and height, is ignored.
    int ResizingBorder() const { return resizingBorder_; }
    void SetResizingDistance(int pixels);
    TResizingMode ResizingMode() const { return resizingMode_; }
    void SetResizingMode(TResizingMode mode) { resizingMode_ = mode; }
    // Step of every move and resize; below 1 it becomes 1.
    int GridDimension() const { return gridDimension_; }
    void SetGridSpacing(int pixels);
    // A double-click in layout mode locks the mover, and the control never sees it.
    bool FixDblClick() const { return fixDblClick_; }
    void SetFixDblClick(bool fix) { fixDblClick_ = fix; }
    // Locking ends a drag without telling the control.
    bool LockControl() const { return locked_; }
    void SetLockControl(bool lock);

    // The control moved; none once it is gone.
    QWidget* control() const { return control_; }

    // May change a proposed new position.
    std::function<void(TResizer& sender, int& left, int& top)> OnMove;
    // Told the raw horizontal and vertical deltas of each resize step.
    std::function<void(TResizer& sender, int dx, int dy)> OnResize;

    // End of configuration: no drag, and locked.
    void loaded();

protected:
    // A mover without a control yet (no hook, no name).
    explicit TResizer(QObject* owner);

    // Sets the control's top, then its left.
    virtual void DoMove(int left, int top);
    // Applies the deltas in whole grid steps, keeping the control at least 6 pixels wide and
    // high and its origin at 0 or more.
    virtual void DoResize(int dx, bool moveLeft, int dy, bool moveTop);

    bool eventFilter(QObject* watched, QEvent* event) override;

    void hook(QWidget& control);
    void unhook();

private:
    void mouseDown(QPoint at);
    void mouseMove(QPoint at);
    void mouseUp();
    int zoneAt(QPoint at) const;
    void showOwnCursor();
    void showZoneCursor(int zone);
    void controlDestroyed();
    void applyBounds(int left, int top, int width, int height);

    QPointer<QWidget> control_;
    QMetaObject::Connection destroyedConnection_;
    // What the control had before the mover changed it, put back when the mover is done.
    std::optional<QCursor> ownCursor_;
    bool ownTracking_ = false;

    int resizingBorder_ = 8;
    TResizingMode resizingMode_ = TResizingMode(raHorizontal) | raMove;
    int gridDimension_ = 10;
    bool fixDblClick_ = true;
    bool locked_ = true;
    QPoint start_;
    bool dragging_ = false;
    int zone_ = 0;
    // The zone whose cursor the control shows; 0 for its own.
    int cursorZone_ = 0;
};

// The same mover as a free-standing object whose control is chosen through Component.
class TComponentResizer : public TResizer {
    Q_OBJECT

public:
    explicit TComponentResizer(QObject* owner = nullptr);

    QWidget* Component() const { return control(); }
    // Lets go of the present control and hooks the new one, keeping LockControl; none leaves
    // the mover locked and without a control.
    void SetOwner(QWidget* control);
};

}  // namespace controls
