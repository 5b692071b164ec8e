#pragma once

// What the main window does with the floating live-value window: place it, show or hide it, and
// switch its layout. The value writes go through device/modules/serial/LiveValueWindow.h instead.
class LiveValueWindowFrame {
public:
    virtual ~LiveValueWindowFrame() = default;

    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual bool Visible() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Takes each coordinate only when the window then stays on the screen.
    virtual void PlaceOnScreen(int left, int top) = 0;
    virtual void SetVerticalLayout(bool vertical) = 0;

protected:
    LiveValueWindowFrame() = default;
    LiveValueWindowFrame(const LiveValueWindowFrame&) = default;
    LiveValueWindowFrame& operator=(const LiveValueWindowFrame&) = default;
};
