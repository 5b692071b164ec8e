/*
 * Draws a needle into a picture: a filled triangle with smoothed edges, then the hub, then an
 * optional middle line, each over the one before. PixelCanvas sets the pixels, while QPainter
 * makes the hub as a separate picture that is kept until its size or colour changes. The caller
 * gets back the area that was touched.
 */
#include "controls/NeedlePainter.h"

#include <QPainter>
#include <QPolygon>

#include "controls/PixelCanvas.h"

namespace controls {

namespace {

// The hub picture's border, so that its smoothed edge is not cut.
constexpr int kHubMargin = 1;
// How far smoothing reaches beyond a shape's corner points.
constexpr int kReach = 2;

QRect around(QPoint a, QPoint b) {
    return QRect(a, b).normalized().adjusted(-kReach, -kReach, kReach, kReach);
}

}  // namespace

const QImage& NeedlePainter::hubPicture(QSize size, const QColor& colour) {
    const QSize pictureSize = size + QSize(2 * kHubMargin, 2 * kHubMargin);
    if (hub_.size() == pictureSize && hubColour_ == colour)
        return hub_;
    hub_ = QImage(pictureSize, QImage::Format_ARGB32_Premultiplied);
    hub_.fill(Qt::transparent);
    hubColour_ = colour;
    QPainter painter(&hub_);
    painter.setRenderHint(QPainter::Antialiasing);
    // Whole positions name pixel centres, as for the needle.
    painter.translate(0.5, 0.5);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    // The one-pixel pen adds half a pixel on each side, so a hub 10 wide needs an ellipse 9 wide.
    painter.drawEllipse(QRectF(kHubMargin, kHubMargin, size.width() - 1, size.height() - 1));
    return hub_;
}

QRect NeedlePainter::draw(QImage& canvas, const NeedleGeometry& g, const QColor& needle,
                          const QColor& hub, bool middleLine) {
    PixelCanvas pixels(canvas);
    const QRgb needleColour = qPremultiply(needle.rgba());
    pixels.fillTriangle(g.triangle, needleColour);
    QRect touched;
    for (int i = 0; i < 3; ++i) {
        const QPoint from = g.triangle[i];
        const QPoint to = g.triangle[(i + 1) % 3];
        // The fill leaves hard steps; smoothed lines along the three edges cover them.
        pixels.line(from, to, needleColour);
        touched |= around(from, to);
    }
    if (g.hub.width() > 0 && g.hub.height() > 0) {
        const QImage& picture = hubPicture(g.hub.size(), hub);
        const QPoint at = g.hub.topLeft() - QPoint(kHubMargin, kHubMargin);
        pixels.drawPicture(at, picture);
        touched |= QRect(at, picture.size());
    }
    if (middleLine) {
        pixels.line(g.centre, g.tip(), qPremultiply(hub.rgba()));
        touched |= around(g.centre, g.tip());
    }
    // The shapes and their reach may pass the border, so the result is cut to the canvas.
    return touched & canvas.rect();
}

}  // namespace controls
