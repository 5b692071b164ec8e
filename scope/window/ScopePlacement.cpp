/*
 * Decides from plain rectangles, without touching a widget, whether the oscilloscope window opens
 * centred or maximised; moving the window is left to the caller.
 */
#include "scope/window/ScopePlacement.h"

namespace scope {

namespace {

constexpr int kLeastWorkAreaWidth = 1024;
constexpr int kLeastWorkAreaHeight = 745;

}  // namespace

ScopePlacement PlaceScopeWindow(const QRect& workArea, const QSize& window) {
    const bool roomy = workArea.width() > kLeastWorkAreaWidth &&
                       workArea.height() > kLeastWorkAreaHeight &&
                       window.width() < workArea.width() && window.height() < workArea.height();
    if (!roomy)
        return {true, QRect(workArea.topLeft(), window)};
    // A window of 1000 by 700 in a work area of 1920 by 1040 starts 460 right of and 170 below
    // that area's own corner, which need not be (0, 0).
    const QPoint topLeft(workArea.left() + (workArea.width() - window.width()) / 2,
                         workArea.top() + (workArea.height() - window.height()) / 2);
    return {false, QRect(topLeft, window)};
}

}  // namespace scope
