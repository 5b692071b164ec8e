/*
 * Blends lines, triangles and pictures straight into a QImage's memory. line sends its pixels
 * through blend, which checks bounds for each one, while fillTriangle and drawPicture clip their
 * spans first and then write unchecked. All of them report to markTouched, whose growing box tells
 * the caller which area may have changed.
 */
#include "controls/painted/gauge/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace controls {

namespace {

// Every channel of `colour` times `factor` / 256, two channels per multiplication.
inline QRgb scaled(QRgb colour, uint factor) {
    // Each channel has a 16-bit slot, and 255 * 256 still fits, so nothing carries into its
    // neighbour as long as factor is at most 256. Factor 256 leaves the colour unchanged; 128
    // turns 255 into 127.
    const uint redBlue = ((colour & 0xFF00FF) * factor >> 8) & 0xFF00FF;
    const uint alphaGreen = ((colour >> 8) & 0xFF00FF) * factor & 0xFF00FF00;
    return alphaGreen | redBlue;
}

// Premultiplied `source` over `target`.
inline QRgb over(QRgb source, QRgb target) {
    // An opaque source scales the target by 1 / 256, which truncates to 0. Premultiplied channels
    // never exceed their alpha, so no sum passes 255.
    return source + scaled(target, 256 - qAlpha(source));
}

}  // namespace

// bits() detaches a shared image once, here; a copy of the image taken while the canvas is in use
// would share the memory later writes go to. The touched box starts inside out, left at the width
// and right at -1, so the first write sets it.
PixelCanvas::PixelCanvas(QImage& image)
    : bits_(image.bits()),
      bytesPerLine_(image.bytesPerLine()),
      width_(image.width()),
      height_(image.height()),
      touchedLeft_(image.width()),
      touchedTop_(image.height()) {
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
}

QRect PixelCanvas::touched() const {
    if (touchedRight_ < touchedLeft_)
        return {};
    return QRect(QPoint(touchedLeft_, touchedTop_), QPoint(touchedRight_, touchedBottom_));
}

void PixelCanvas::markTouched(int left, int right, int y) {
    touchedLeft_ = std::min(touchedLeft_, left);
    touchedRight_ = std::max(touchedRight_, right);
    touchedTop_ = std::min(touchedTop_, y);
    touchedBottom_ = std::max(touchedBottom_, y);
}

void PixelCanvas::blend(qint64 x, qint64 y, QRgb colour, int coverage) {
    // Zero coverage is dropped before marking, so a line lying exactly on a pixel row does not
    // widen the touched box by its empty neighbour.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
        return;
    auto* pixel = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_) + x;
    if (coverage >= 256 && qAlpha(colour) == 255)
        *pixel = colour;
    else
        *pixel = over(scaled(colour, uint(std::min(coverage, 256))), *pixel);
    markTouched(int(x), int(x), int(y));
}

// Xiaolin Wu's line: along the major axis, the two pixels either side of the exact line share
// its one pixel of coverage. Only the stretch of the major axis over the image is walked, in 64
// bits, so ends far outside cost nothing and cannot overflow.
void PixelCanvas::line(QPoint from, QPoint to, QRgb colour) {
    qint64 u0 = from.x();
    qint64 v0 = from.y();
    qint64 u1 = to.x();
    qint64 v1 = to.y();
    // From here u is the longer axis and v the shorter; steep remembers the swap for the blend
    // calls.
    const bool steep = std::abs(v1 - v0) > std::abs(u1 - u0);
    if (steep) {
        std::swap(u0, v0);
        std::swap(u1, v1);
    }
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    // The minor position in 1/65536 of a pixel; the line is not steep, so a step is at most one
    // pixel.
    const qint64 step = u1 == u0 ? 0 : (v1 - v0) * 65536 / (u1 - u0);
    const qint64 first = std::max<qint64>(u0, 0);
    const qint64 last = std::min<qint64>(u1, (steep ? height_ : width_) - 1);
    // Advances v past the clipped part, so a line starting at u = -10 enters the image 10 steps
    // on.
    qint64 v = v0 * 65536 + step * (first - u0);
    for (qint64 u = first; u <= last; ++u, v += step) {
        // At v = 49152 whole is 0 and share 192, so the pixels get 64 and 192 of 256. The shift
        // rounds down for negatives too: -16384 gives whole -1 and share 192.
        const qint64 whole = v >> 16;
        const int share = int((v & 0xFFFF) >> 8);
        if (steep) {
            blend(whole, u, colour, 256 - share);
            blend(whole + 1, u, colour, share);
        } else {
            blend(u, whole, colour, 256 - share);
            blend(u, whole + 1, colour, share);
        }
    }
}

void PixelCanvas::fillTriangle(const std::array<QPoint, 3>& corners, QRgb colour) {
    const auto [lowest, highest] = std::minmax({corners[0].y(), corners[1].y(), corners[2].y()});
    const int top = std::max(lowest, 0);
    const int bottom = std::min(highest, height_ - 1);
    for (int y = top; y <= bottom; ++y) {
        // Past either side of the image, so only real crossings can form a span.
        double left = width_;
        double right = -1;
        // The least and greatest crossings of the three edges bound the row's span; the edge from
        // (0, 0) to (4, 8) crosses row 2 at x = 1.
        for (int i = 0; i < 3; ++i) {
            const QPoint p = corners[i];
            const QPoint q = corners[(i + 1) % 3];
            if (y < std::min(p.y(), q.y()) || y > std::max(p.y(), q.y()))
                continue;
            // A level edge would divide by zero below, so both its ends count as crossings.
            if (p.y() == q.y()) {
                left = std::min({left, double(p.x()), double(q.x())});
                right = std::max({right, double(p.x()), double(q.x())});
                continue;
            }
            // In doubles: corners may lie at the two ends of the integer range.
            const double x =
                p.x() + (double(q.x()) - p.x()) * (double(y) - p.y()) / (double(q.y()) - p.y());
            left = std::min(left, x);
            right = std::max(right, x);
        }
        // Clamped before the cast, since a far crossing may not fit an int. A span from 1.2 to 4.8
        // fills pixels 2 to 4; one from 2.3 to 2.8 holds no pixel centre and is skipped.
        const int first = int(std::ceil(std::max(left, 0.0)));
        const int last = int(std::floor(std::min(right, width_ - 1.0)));
        if (first > last)
            continue;
        auto* row = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
        for (int x = first; x <= last; ++x)
            row[x] = qAlpha(colour) == 255 ? colour : over(colour, row[x]);
        markTouched(first, last, y);
    }
}

void PixelCanvas::drawPicture(QPoint topLeft, const QImage& picture) {
    Q_ASSERT(picture.format() == QImage::Format_ARGB32_Premultiplied);
    // Clipping is in the picture's own coordinates: topLeft.x() of -3 starts at column 3, and a
    // picture 10 wide at x = 15 on a canvas 20 wide ends at column 4.
    const qint64 firstColumn = std::max<qint64>(0, -qint64(topLeft.x()));
    const qint64 lastColumn = std::min<qint64>(picture.width(), qint64(width_) - topLeft.x()) - 1;
    const qint64 firstRow = std::max<qint64>(0, -qint64(topLeft.y()));
    const qint64 lastRow = std::min<qint64>(picture.height(), qint64(height_) - topLeft.y()) - 1;
    // Without this, rows with no columns would still reach markTouched. An empty row range needs
    // no test, as the loop then does not run.
    if (firstColumn > lastColumn)
        return;
    const uchar* sourceBits = picture.constBits();
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        const int y = int(topLeft.y() + row);
        const auto* source =
            reinterpret_cast<const QRgb*>(sourceBits + row * picture.bytesPerLine());
        auto* target = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
        for (qint64 column = firstColumn; column <= lastColumn; ++column) {
            const qint64 x = topLeft.x() + column;
            target[x] = over(source[column], target[x]);
        }
        markTouched(int(topLeft.x() + firstColumn), int(topLeft.x() + lastColumn), y);
    }
}

}  // namespace controls
