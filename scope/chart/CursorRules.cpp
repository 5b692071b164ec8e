/*
 * Works out cursor positions, displayed values, zoom percentages and marker ranges as plain
 * arithmetic, without touching a chart. The free functions keep no state: cursors change through
 * the caller's references, and a refused step leaves them as they were. Only ZoomSteps remembers
 * earlier calls, so its answers depend on the order of steps.
 */
#include "scope/chart/CursorRules.h"

#include <cmath>

namespace scope {

double CursorCaptionValue(double seconds) {
    return std::trunc(seconds * 100 + 0.005) * 0.01;
}

double LegendValue(double value, double fileFactor) {
    if (!(fileFactor > 1))
        return value;
    // Cutting the magnitude and restoring the sign makes the 0.005 work below zero too: -0.29 *
    // 100 falls just short of -29, and adding 0.005 directly would cut it to -28.
    return std::copysign(std::trunc(std::fabs(value) * 100 + 0.005) * 0.01, value);
}

void ClampCursorsIntoSpans(std::span<const TraceSpan> spans, double& x1, double& x2) {
    const auto clampInto = [](double& cursor, double first, double last) {
        if (cursor > last)
            cursor = last;
        if (cursor < first)
            cursor = first;
    };
    // Above any acquisition's length, so the first trace sets the span's start.
    double first = 65535.0;
    double last = 0;
    for (const TraceSpan& span : spans) {
        last = std::max(last, span.last);
        first = std::min(first, span.first);
        // Clamping inside the loop makes the order count: with spans 0 to 10, then 0 to 50, a
        // cursor at 30 stops at 10 and stays there.
        clampInto(x1, first, last);
        clampInto(x2, first, last);
    }
}

void StepCursorsDown(ActiveCursor active, double step, double& x1, double& x2) {
    switch (active) {
        case ActiveCursor::X1:
            if (x1 > step)
                x1 -= step;
            break;
        case ActiveCursor::X2:
            if (step < x2)
                x2 -= step;
            break;
        case ActiveCursor::Both:
            if (x1 > step && step < x2) {
                x1 -= step;
                x2 -= step;
            }
            break;
    }
}

void StepCursorsUp(ActiveCursor active, double step, double bottomMaximum, double& x1, double& x2) {
    const double limit = bottomMaximum - step;
    switch (active) {
        case ActiveCursor::X1:
            if (limit > x1)
                x1 += step;
            break;
        case ActiveCursor::X2:
            if (limit > x2)
                x2 += step;
            break;
        case ActiveCursor::Both:
            if (limit > x1 && limit > x2) {
                x1 += step;
                x2 += step;
            }
            break;
    }
}

ZoomSteps::Step ZoomSteps::ZoomIn() {
    if (zoomedOut_)
        zoomInPercent_ = 100;
    zoomInPercent_ += 2;
    zoomOutPercent_ += 2;
    zoomedIn_ = true;
    zoomedOut_ = false;
    if (zoomOutPercent_ == 100)
        return std::nullopt;
    return zoomInPercent_;
}

ZoomSteps::Step ZoomSteps::ZoomOut() {
    // A turn restarts from 100 while the net level runs on: two steps in give 102 and 104, a step
    // out gives 98 at level 102, and the next reaches level 100 and returns nothing.
    if (zoomedIn_)
        zoomInPercent_ = 100;
    if (zoomOutPercent_ > 2) {
        zoomInPercent_ = std::max(zoomInPercent_ - 2, 2);
        zoomOutPercent_ -= 2;
    }
    zoomedOut_ = true;
    zoomedIn_ = false;
    if (zoomOutPercent_ == 100)
        return std::nullopt;
    return zoomInPercent_;
}

std::optional<int> NextMarker(int current, int count, bool running) {
    // With no markers even -1 is refused, since count - 1 is -1 too.
    if (running || current >= count - 1)
        return std::nullopt;
    return current + 1;
}

std::optional<int> PreviousMarker(int current, bool running) {
    if (running || current == 0)
        return std::nullopt;
    return current < 0 ? 0 : current - 1;
}

std::pair<double, double> MarkerRange(double t, double minimum, double maximum) {
    const double half = (maximum - minimum) / 2;
    // Only the lower end is held at 0: with 0 to 10 in view, t = 20 gives 15 to 25 and t = 2 gives
    // 0 to 7.
    return {std::max(t - half, 0.0), t + half};
}

}  // namespace scope
