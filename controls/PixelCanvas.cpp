/*
 * Draws lines, triangles and pictures straight into the memory of a premultiplied ARGB image,
 * without QPainter. Lines go pixel by pixel through a blend that checks the bounds, while
 * triangles and pictures clip for themselves and write whole rows. Colours must be premultiplied
 * too. The canvas keeps a bare pointer to the image's bits, so the image must outlive it and keep
 * its memory.
 */
#include "controls/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace controls {

namespace {

// Every channel of `colour` times `factor` / 256, two channels per multiplication.
inline QRgb scaled(QRgb colour, uint factor) {
    // The gaps between the paired channels take up the products, so `factor` may be at most 256.
    // 0xFF804020 times 128 gives 0x7F402010.
    const uint redBlue = ((colour & 0xFF00FF) * factor >> 8) & 0xFF00FF;
    const uint alphaGreen = ((colour >> 8) & 0xFF00FF) * factor & 0xFF00FF00;
    return alphaGreen | redBlue;
}

// Premultiplied `source` over `target`.
inline QRgb over(QRgb source, QRgb target) {
    // Alpha 0 gives the factor 256 and keeps the target exactly; alpha 255 gives 1, which reduces
    // every channel to 0. Because no premultiplied channel exceeds its alpha, the sum stays within
    // 255.
    return source + scaled(target, 256 - qAlpha(source));
}

}  // namespace

PixelCanvas::PixelCanvas(QImage& image)
    : bits_(image.bits()),
      bytesPerLine_(image.bytesPerLine()),
      width_(image.width()),
      height_(image.height()) {
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
}

void PixelCanvas::blend(int x, int y, QRgb colour, int coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
        return;
    auto* pixel = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_) + x;
    // An opaque colour at full coverage replaces the pixel, so nothing needs to be read or mixed.
    if (coverage >= 256 && qAlpha(colour) == 255)
        *pixel = colour;
    else
        *pixel = over(scaled(colour, uint(std::min(coverage, 256))), *pixel);
}

// Xiaolin Wu's line: along the major axis, the two pixels either side of the exact line share
// its one pixel of coverage.
void PixelCanvas::line(QPoint from, QPoint to, QRgb colour) {
    const bool steep = std::abs(to.y() - from.y()) > std::abs(to.x() - from.x());
    int u0 = from.x();
    int v0 = from.y();
    int u1 = to.x();
    int v1 = to.y();
    if (steep) {
        std::swap(u0, v0);
        std::swap(u1, v1);
    }
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    // The minor position in 1/65536 of a pixel.
    const qint64 step = u1 == u0 ? 0 : (qint64(v1 - v0) * 65536) / (u1 - u0);
    qint64 v = qint64(v0) * 65536;
    for (int u = u0; u <= u1; ++u, v += step) {
        // At a quarter of a pixel, v = 16384 gives `whole` 0 and `share` 64, so the two pixels get
        // 192 and 64 of 256. The shift rounds down for negative positions as well, which keeps
        // `share` positive.
        const int whole = int(v >> 16);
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
        // These start values describe an empty row; each edge that crosses it widens the span.
        double left = width_;
        double right = -1;
        for (int i = 0; i < 3; ++i) {
            const QPoint p = corners[i];
            const QPoint q = corners[(i + 1) % 3];
            if (y < std::min(p.y(), q.y()) || y > std::max(p.y(), q.y()))
                continue;
            // A level edge would divide by zero below, so it adds both its ends instead.
            if (p.y() == q.y()) {
                left = std::min({left, double(p.x()), double(q.x())});
                right = std::max({right, double(p.x()), double(q.x())});
                continue;
            }
            // Between (0,0) and (10,4), row 2 meets the edge at 10 * 2 / 4 = 5.
            const double x = p.x() + double(q.x() - p.x()) * (y - p.y()) / (q.y() - p.y());
            left = std::min(left, x);
            right = std::max(right, x);
        }
        // Rounding inwards takes the pixels whose positions lie within the triangle: 5.5 on the
        // left starts at 6. Clamping keeps the row inside the image.
        const int first = std::max(int(std::ceil(left)), 0);
        const int last = std::min(int(std::floor(right)), width_ - 1);
        auto* row = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
        for (int x = first; x <= last; ++x)
            row[x] = qAlpha(colour) == 255 ? colour : over(colour, row[x]);
    }
}

void PixelCanvas::drawPicture(QPoint topLeft, const QImage& picture) {
    Q_ASSERT(picture.format() == QImage::Format_ARGB32_Premultiplied);
    const int rows = picture.height();
    const int columns = picture.width();
    const uchar* sourceBits = picture.constBits();
    for (int row = 0; row < rows; ++row) {
        const int y = topLeft.y() + row;
        if (y < 0 || y >= height_)
            continue;
        const auto* source =
            reinterpret_cast<const QRgb*>(sourceBits + row * picture.bytesPerLine());
        auto* target = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
        // Clipped pixel by pixel, so a picture may hang over any border.
        for (int column = 0; column < columns; ++column) {
            const int x = topLeft.x() + column;
            if (x >= 0 && x < width_)
                target[x] = over(source[column], target[x]);
        }
    }
}

}  // namespace controls
