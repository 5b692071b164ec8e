#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>

namespace controls {

// Plain pixel drawing on a premultiplied 32-bit image, for the gauge's needle. A general
// painter's antialiased path costs several copies of the dial for one small triangle, while the
// status poll redraws the needle ten times a second; these few shapes are drawn directly.
//
// Whole coordinates name pixel centres, as in the platform's drawing. Colours are premultiplied.
// Shapes may reach anywhere in the integer range; only what lies on the image costs any work.
class PixelCanvas {
public:
    // `image` must be in QImage::Format_ARGB32_Premultiplied and outlive the canvas.
    explicit PixelCanvas(QImage& image);

    // A smoothed line about one pixel wide, ends included.
    void line(QPoint from, QPoint to, QRgb colour);
    // The pixels whose centres lie inside the triangle or on its edges, unsmoothed: with its
    // three edges drawn as lines it looks like a smoothed triangle with a 1-pixel outline.
    void fillTriangle(const std::array<QPoint, 3>& corners, QRgb colour);
    // `picture` (premultiplied) over the canvas with its top-left corner at `topLeft`.
    void drawPicture(QPoint topLeft, const QImage& picture);

    // The smallest rectangle around every pixel written so far; empty when none was.
    QRect touched() const;

private:
    // `coverage` runs from 0 (nothing) to 256 (the whole pixel).
    void blend(qint64 x, qint64 y, QRgb colour, int coverage);
    void markTouched(int left, int right, int y);

    uchar* bits_;
    qsizetype bytesPerLine_;
    int width_;
    int height_;
    int touchedLeft_;
    int touchedTop_;
    int touchedRight_ = -1;
    int touchedBottom_ = -1;
};

}  // namespace controls
