#include "controls/painted/gauge/NeedlePainter.h"

#include <QPainter>
#include <algorithm>

#include "controls/painted/gauge/PixelCanvas.h"

namespace controls {

namespace {

// Room around the hub, so that its smoothed edge is not cut.
constexpr int kHubMargin = 1;

// The hub and its margin cut to the canvas. A needle far longer than the dial has a hub to match,
// and only the part on the canvas is ever drawn.
QRect hubAreaOn(const QRect& hub, QSize canvas) {
    const qint64 left = std::max<qint64>(qint64(hub.left()) - kHubMargin, 0);
    const qint64 top = std::max<qint64>(qint64(hub.top()) - kHubMargin, 0);
    const qint64 right = std::min<qint64>(qint64(hub.right()) + kHubMargin, canvas.width() - 1);
    const qint64 bottom = std::min<qint64>(qint64(hub.bottom()) + kHubMargin, canvas.height() - 1);
    if (left > right || top > bottom)
        return {};
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

}  // namespace

const QImage& NeedlePainter::hubPicture(const QRect& hub, const QRect& area, const QColor& colour) {
    if (hub == hub_ && area == hubArea_ && colour == hubColour_)
        return hubPicture_;
    hub_ = hub;
    hubArea_ = area;
    hubColour_ = colour;
    hubPicture_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    hubPicture_.fill(Qt::transparent);
    QPainter painter(&hubPicture_);
    painter.setRenderHint(QPainter::Antialiasing);
    // Whole positions name pixel centres, as for the needle.
    painter.translate(0.5 - area.left(), 0.5 - area.top());
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(hub.left(), hub.top(), double(hub.right()) - hub.left(),
                               double(hub.bottom()) - hub.top()));
    return hubPicture_;
}

QRect NeedlePainter::draw(QImage& canvas, const NeedleGeometry& g, const QColor& needle,
                          const QColor& hub, bool middleLine) {
    PixelCanvas pixels(canvas);
    const QRgb needleColour = qPremultiply(needle.rgba());
    pixels.fillTriangle(g.triangle, needleColour);
    for (int i = 0; i < 3; ++i)
        pixels.line(g.triangle[i], g.triangle[(i + 1) % 3], needleColour);
    if (!g.hub.isEmpty()) {
        const QRect area = hubAreaOn(g.hub, canvas.size());
        if (!area.isEmpty())
            pixels.drawPicture(area.topLeft(), hubPicture(g.hub, area, hub));
    }
    if (middleLine)
        pixels.line(g.centre, g.tip(), qPremultiply(hub.rgba()));
    return pixels.touched();
}

}  // namespace controls
