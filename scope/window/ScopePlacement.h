#pragma once

#include <QRect>
#include <QSize>

namespace scope {

// Where the oscilloscope window opens: centred in a work area that leaves room around it, or
// maximised on a small screen.
struct ScopePlacement {
    bool maximised = false;
    // The window's frame when not maximised.
    QRect geometry;
};

// Centred (halves cut toward zero) when the work area is wider than 1024 and higher than 745
// pixels and the window is narrower and lower than it; maximised otherwise.
ScopePlacement PlaceScopeWindow(const QRect& workArea, const QSize& window);

}  // namespace scope
