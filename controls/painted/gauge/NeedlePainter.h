#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include "controls/painted/gauge/NeedleGeometry.h"

namespace controls {

// Draws a gauge's needle, hub and middle line into the gauge picture, smoothed. The hub
// changes only with the settings, so it is drawn once and then copied at every redraw.
class NeedlePainter {
public:
    // `canvas` is premultiplied 32-bit. Returns the area whose pixels may have changed.
    QRect draw(QImage& canvas, const NeedleGeometry& geometry, const QColor& needle,
               const QColor& hub, bool middleLine);

private:
    // The part of the hub that lies in `area` of the canvas.
    const QImage& hubPicture(const QRect& hub, const QRect& area, const QColor& colour);

    QImage hubPicture_;
    QRect hub_;
    QRect hubArea_;
    QColor hubColour_;
};

}  // namespace controls
