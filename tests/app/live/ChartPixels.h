#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>

#include "scope/chart/ScopeChart.h"

// Probes of a chart's pixels as the screen shows them.
namespace chart_pixels {

// The chart laid out and painted now.
inline QImage shown(scope::ScopeChart& chart) {
    chart.replot(QCustomPlot::rpImmediateRefresh);
    return chart.grab().toImage();
}

// The pixels of `picture` within `area` that `wanted` accepts.
inline int count(const QImage& picture, const QRect& area,
                 const std::function<bool(const QColor&)>& wanted) {
    const QRect inside = area.intersected(picture.rect());
    int found = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            found += wanted(picture.pixelColor(x, y)) ? 1 : 0;
    }
    return found;
}

// The pixels of `colour` in the plot's column where a bar at `seconds` is drawn.
inline int inBarColumn(scope::ScopeChart& chart, double seconds, const QColor& colour) {
    const QImage picture = shown(chart);
    const QRect plot = chart.axisRect()->rect();
    const int centre = int(chart.xAxis->coordToPixel(seconds));
    return count(picture, QRect(QPoint(centre - 3, plot.top()), QPoint(centre + 3, plot.bottom())),
                 [&colour](const QColor& pixel) { return pixel == colour; });
}

}  // namespace chart_pixels
