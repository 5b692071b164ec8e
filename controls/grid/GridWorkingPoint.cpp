/*
 * Keeps the settings of the working point's marker, repainting the grid when they change, and does
 * the arithmetic for placing a value on a map axis. axisSpan finds the breakpoint whose cell a
 * value falls in, placeOnAxis turns that span into a pixel between two given edges, and
 * interpolateAlong reads an element value between neighbouring breakpoints.
 */
#include "controls/grid/GridWorkingPoint.h"

#include <cmath>

#include "controls/grid/ZulGrid.h"

namespace controls {

TGridWorkingPoint::TGridWorkingPoint(TZulGrid& grid)
    : QObject(&grid), grid_(grid), horizontal_(grid), vertical_(grid) {
    setObjectName(QStringLiteral("Point"));
}

TGridWorkingPoint::~TGridWorkingPoint() = default;

void TGridWorkingPoint::repaintGrid() {
    grid_.update();
}

void TGridWorkingPoint::SetColor(int index, TColor colour) {
    if (index == 1)
        color_ = colour;
    else
        activeRefColor_ = colour;
    repaintGrid();
}

void TGridWorkingPoint::SetDimension(int pixels) {
    dimension_ = pixels;
    repaintGrid();
}

void TGridWorkingPoint::SetVisible(bool visible) {
    visible_ = visible;
    repaintGrid();
}

void TGridWorkingPoint::SetShowActiveRef(bool show) {
    showActiveRef_ = show;
    repaintGrid();
}

void TGridWorkingPoint::SetCustomDrawing(bool custom) {
    customDrawing_ = custom;
    repaintGrid();
}

void TGridWorkingPoint::SetGlyph(const TPicture& glyph) {
    glyph_ = glyph;
    glyph_.SetTransparent(true);
    repaintGrid();
}

void TGridWorkingPoint::SetEnabled(bool enabled) {
    enabled_ = enabled;
    repaintGrid();
}

QRect TGridWorkingPoint::markerRect(QPoint at) const {
    if (customDrawing_ && !glyph_.Empty()) {
        const int halfWidth = glyph_.Width() / 2;
        const int halfHeight = glyph_.Height() / 2;
        // A QRect built from two points includes both corners, hence the − 1. Halving drops an odd
        // pixel, so a glyph 15 wide gives a rectangle 14 wide.
        return QRect(QPoint(at.x() - halfWidth, at.y() - halfHeight),
                     QPoint(at.x() + halfWidth - 1, at.y() + halfHeight - 1));
    }
    return QRect(at.x() - dimension_, at.y() - dimension_, 2 * dimension_, 2 * dimension_);
}

std::optional<AxisSpan> axisSpan(std::span<const double> b, double value) {
    if (b.empty())
        return std::nullopt;
    const std::size_t n = b.size();
    AxisSpan span;
    // The outer margin lies a fifth of the breakpoint's size below it for either sign: 10 gives 8,
    // −10 gives −12.
    span.lo = b[0] < 0 ? b[0] * 1.2 : b[0] * 0.8;
    double mid = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        if (j > 0)
            span.lo = mid;
        mid = (b[j] + b[j + 1]) * 0.5;
        // For 10, 20, 40 and a value of 17, the midpoint 15 is passed and 30 is not, which gives
        // active 1 and a span from 15 to 30 around 20. A value equal to a midpoint goes on to the
        // next breakpoint.
        if (value < mid) {
            span.active = int(j);
            span.centre = b[j];
            span.hi = mid;
            return span;
        }
    }
    span.active = int(n - 1);
    span.centre = b[n - 1];
    if (n > 1)
        span.lo = mid;
    span.hi = b[n - 1] > 0 ? b[n - 1] * 1.2 : b[n - 1] * 0.8;
    return span;
}

int placeOnAxis(const AxisSpan& span, double value, int start, int end) {
    const int half = (end - start) / 2;
    if (value < span.lo)
        return start;
    if (value > span.hi)
        return end;
    // Each half has its own scale, so the breakpoint sits in the middle even between uneven
    // neighbours: 17 in the span 15, 20, 30 on pixels 100 to 140 gives 20 × 2 / 5 + 100 = 108.
    if (value <= span.centre) {
        // A first breakpoint of 0 has a margin of no width, which would divide by zero below.
        if (span.centre == span.lo)
            return start;
        return int(std::trunc(half * (value - span.lo) / (span.centre - span.lo) + start));
    }
    if (span.hi == span.centre)
        return end;
    return int(std::trunc(end - half * (span.hi - value) / (span.hi - span.centre)));
}

double interpolateAlong(std::span<const double> b, int active, double value,
                        const std::function<double(int)>& element) {
    const int n = int(b.size());
    if (active < 0 || active >= n)
        return 0;
    const double at = b[std::size_t(active)];
    const double m0 = element(active);
    // Beyond the outermost breakpoints the end element holds; nothing is extrapolated.
    if ((active == 0 && value <= at) || (active == n - 1 && value >= at))
        return m0;
    const int neighbour = value <= at ? active - 1 : active + 1;
    if (neighbour < 0 || neighbour >= n)
        return m0;
    const double b1 = b[std::size_t(neighbour)];
    if (b1 == at)
        return m0;
    // Breakpoints 10 and 20 with elements 100 and 200, active 1 and a value of 17 give 200 +
    // (−100) × (−3) / (−10) = 170.
    return m0 + (element(neighbour) - m0) * (value - at) / (b1 - at);
}

}  // namespace controls
