/*
 * Checks a canvas that draws smooth lines, triangles and pictures straight into a QImage. Tests
 * draw on a plain grey ground and read the pixels back, either against exact expectations or
 * against QPainter's rendering of the same shape. They also cover clipping at the image's edges,
 * coordinates at the limits of int, and the record the canvas keeps of the area it has written to.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <functional>
#include <limits>

#include "controls/painted/gauge/PixelCanvas.h"

namespace {

using controls::PixelCanvas;

const QColor kGround(200, 200, 200);

// Premultiplied ARGB is the format of the images and pictures handed to the canvas in these tests.
QImage ground(QSize size = QSize(60, 60)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kGround);
    return image;
}

// How much red a pixel carries above the ground: 0 untouched, 55 fully covered.
int redExcess(const QImage& image, int x, int y) {
    // The ground's red is 200 and a full red's is 255, hence the range of 55. Blue would give a
    // negative result, so this measures red shapes only.
    return qRed(image.pixel(x, y)) - kGround.red();
}

TEST(PixelCanvas, ASmoothTriangleLooksLikeThePaintersOutlinedPolygon) {
    const std::array<QPoint, 3> shapes[] = {{QPoint(30, 50), QPoint(10, 5), QPoint(36, 45)},
                                            {QPoint(5, 30), QPoint(55, 28), QPoint(5, 34)},
                                            {QPoint(20, 20), QPoint(40, 40), QPoint(44, 12)}};
    for (const auto& corners : shapes) {
        QImage reference = ground();
        {
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing);
            // The painter's whole coordinates fall on pixel corners, while the canvas takes them
            // as pixel centres. Half a pixel of shift lines the two up.
            painter.translate(0.5, 0.5);
            painter.setPen(QPen(Qt::red, 1));
            painter.setBrush(Qt::red);
            painter.drawPolygon(corners.data(), 3);
        }
        QImage ours = ground();
        PixelCanvas canvas(ours);
        // The fill alone corresponds to the painter's brush. The three lines that follow stand in
        // for its one-pixel pen, and without them the shape would be too small.
        canvas.fillTriangle(corners, qRgb(255, 0, 0));
        for (int i = 0; i < 3; ++i)
            canvas.line(corners[i], corners[(i + 1) % 3], qRgb(255, 0, 0));

        int worst = 0;
        long oursTotal = 0;
        long referenceTotal = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                // Green falls from 200 on the ground to 0 under full red, so it gives a wider
                // scale than the 55 steps of red. A difference of 80 is thus 40 % of a pixel's
                // coverage.
                worst = std::max(
                    worst, std::abs(qGreen(ours.pixel(x, y)) - qGreen(reference.pixel(x, y))));
                oursTotal += kGround.green() - qGreen(ours.pixel(x, y));
                referenceTotal += kGround.green() - qGreen(reference.pixel(x, y));
            }
        }
        EXPECT_LE(worst, 80) << "no pixel far from the painter's";
        // The single-pixel limit is loose because two smoothing methods may share an edge
        // differently. Comparing the totals catches a shape that is evenly too thin or too thick.
        EXPECT_NEAR(double(oursTotal), double(referenceTotal), referenceTotal * 0.06)
            << "the same amount of colour overall";
    }
}

TEST(PixelCanvas, LinesCoverTheirEndsAndShareOnePixelAcross) {
    QImage image = ground();
    PixelCanvas canvas(image);
    canvas.line(QPoint(5, 10), QPoint(50, 10), qRgb(255, 0, 0));
    EXPECT_EQ(redExcess(image, 5, 10), 55);
    EXPECT_EQ(redExcess(image, 50, 10), 55);
    EXPECT_EQ(redExcess(image, 4, 10), 0);
    EXPECT_EQ(redExcess(image, 30, 9), 0);
    EXPECT_EQ(redExcess(image, 30, 11), 0);

    // Halfway between two rows the coverage is shared.
    canvas.line(QPoint(10, 20), QPoint(50, 40), qRgb(255, 0, 0));
    // The line falls one row for every two columns, so at x = 11 its height is 20.5 and rows 20
    // and 21 each take about half.
    const int upper = redExcess(image, 11, 20);
    const int lower = redExcess(image, 11, 21);
    EXPECT_NEAR(upper + lower, 55, 2);
    EXPECT_GT(upper, 0);
    EXPECT_GT(lower, 0);
}

TEST(PixelCanvas, ShapesReachingOutsideAreCut) {
    QImage image = ground(QSize(20, 20));
    PixelCanvas canvas(image);
    canvas.fillTriangle({QPoint(-30, -5), QPoint(40, 10), QPoint(-10, 50)}, qRgb(255, 0, 0));
    canvas.line(QPoint(-100, 5), QPoint(100, 15), qRgb(0, 0, 255));
    QImage blue(10, 10, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    canvas.drawPicture(QPoint(15, -3), blue);
    // At x = 2 the triangle's upper edge is near y = 1.9 and the blue line near y = 10.1, so (2,
    // 5) is plain triangle.
    EXPECT_EQ(redExcess(image, 2, 5), 55);
    EXPECT_EQ(image.pixel(17, 0), qRgb(0, 0, 255));
    // The picture starts at x = 15, so column 14 must stay untouched even though the picture's
    // first three rows are cut off.
    EXPECT_EQ(image.pixel(14, 2), kGround.rgb());
}

TEST(PixelCanvas, ShapesFromTheEndsOfTheIntegerRangeDrawOnlyWhatLiesOnTheCanvas) {
    // The distance between these two limits is 2^32 - 1, which does not fit in an int, so edge
    // lengths and slopes need a wider type.
    constexpr int kLow = std::numeric_limits<int>::min();
    constexpr int kHigh = std::numeric_limits<int>::max();
    const QRgb red = qRgb(255, 0, 0);
    struct Case {
        const char* what;
        std::function<void(PixelCanvas&)> draw;
        QRect covered;
    };
    const Case cases[] = {
        {"row across the whole range",
         [&](PixelCanvas& c) { c.line(QPoint(kLow, 5), QPoint(kHigh, 5), red); },
         QRect(0, 5, 20, 1)},
        {"column across the whole range",
         [&](PixelCanvas& c) { c.line(QPoint(7, kHigh), QPoint(7, kLow), red); },
         QRect(7, 0, 1, 20)},
        {"triangle around the canvas",
         [&](PixelCanvas& c) {
             // Near x = 0 the two long edges pass about 2^30 pixels above and below the canvas, so
             // every pixel of it is fully inside.
             c.fillTriangle({QPoint(kLow, kLow), QPoint(kHigh, 10), QPoint(kLow, kHigh)}, red);
         },
         QRect(0, 0, 20, 20)},
    };
    for (const Case& c : cases) {
        QImage image = ground(QSize(20, 20));
        PixelCanvas canvas(image);
        c.draw(canvas);
        // The record must hold the clipped area only, not the shape's own bounds.
        EXPECT_EQ(canvas.touched(), c.covered) << c.what;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                EXPECT_EQ(redExcess(image, x, y), c.covered.contains(x, y) ? 55 : 0)
                    << c.what << " at " << x << ", " << y;
            }
        }
    }
}

TEST(PixelCanvas, TouchedIsTheSmallestRectangleAroundEveryPixelWritten) {
    QImage image = ground(QSize(20, 20));
    PixelCanvas canvas(image);
    EXPECT_TRUE(canvas.touched().isEmpty());
    canvas.line(QPoint(3, 4), QPoint(9, 4), qRgb(255, 0, 0));
    // Both ends belong to the line, so x from 3 to 9 makes a width of 7.
    EXPECT_EQ(canvas.touched(), QRect(3, 4, 7, 1));
    QImage dot(2, 2, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::blue);
    canvas.drawPicture(QPoint(18, 17), dot);
    EXPECT_EQ(canvas.touched(), QRect(QPoint(3, 4), QPoint(19, 18)));
}

TEST(PixelCanvas, PicturesBlendByTheirOwnAlpha) {
    QImage image = ground(QSize(4, 1));
    QImage picture(2, 1, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qPremultiply(qRgba(255, 0, 0, 255)));
    // setPixel stores the raw value, so the colour has to be premultiplied by hand to suit the
    // image's format.
    picture.setPixel(1, 0, qPremultiply(qRgba(255, 0, 0, 128)));
    PixelCanvas canvas(image);
    canvas.drawPicture(QPoint(1, 0), picture);
    EXPECT_EQ(image.pixel(0, 0), kGround.rgb());
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_NEAR(qRed(image.pixel(2, 0)), (255 + 200) / 2, 2);
    EXPECT_NEAR(qGreen(image.pixel(2, 0)), 100, 2);
}

}  // namespace
