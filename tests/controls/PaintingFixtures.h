#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <cstdlib>

#include "controls/painted/Picture.h"

// What the painted-widget tests share: a host window of a known colour to put widgets on, solid
// pictures whose colours say which one was drawn, and pixel comparisons that name both colours.
namespace painting_fixtures {

inline QFont testFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

inline QImage solidImage(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

inline controls::TPicture solidPicture(QSize size, QColor colour, controls::TPicture::Kind kind) {
    return controls::TPicture(solidImage(size, colour), kind);
}

// An opaque 24-bit-looking image: a format without alpha.
inline QImage solidOpaqueImage(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A top-level window painted in one colour, in the tests' font, whose palette gives the
// system colours fixed values.
class Host : public QWidget {
public:
    static inline const QColor kColour{30, 90, 160};
    static inline const QColor kShadow{200, 0, 200};
    static inline const QColor kButtonText{0, 0, 0};

    explicit Host(QSize size = QSize(400, 300)) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, kColour);
        colours.setColor(QPalette::Dark, kShadow);
        colours.setColor(QPalette::ButtonText, kButtonText);
        setPalette(colours);
        setAutoFillBackground(true);
        setFont(testFont());
        resize(size);
    }

    // The host's pixels under `child`, so that whatever the child leaves unpainted shows the
    // host as a user would see it.
    QImage grabUnder(const QWidget& child) {
        return grab(QRect(child.mapTo(this, QPoint(0, 0)), child.size()))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }
};

inline testing::AssertionResult sameColour(QRgb actual, const QColor& expected, int tolerance = 0) {
    const QColor a = QColor::fromRgba(actual);
    const bool near = std::abs(a.red() - expected.red()) <= tolerance &&
                      std::abs(a.green() - expected.green()) <= tolerance &&
                      std::abs(a.blue() - expected.blue()) <= tolerance;
    if (near)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "pixel is (" << a.red() << ", " << a.green() << ", " << a.blue() << "), expected ("
           << expected.red() << ", " << expected.green() << ", " << expected.blue() << ") within "
           << tolerance;
}

// The colour of `top` drawn with `alpha` (0 to 255) over `bottom`.
inline QColor blended(const QColor& top, const QColor& bottom, int alpha) {
    const auto mix = [alpha](int t, int b) { return (t * alpha + b * (255 - alpha)) / 255; };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

// A caption's ink: the pixel from column `fromX` on that differs most from the host's colour.
inline QColor captionInk(const QImage& image, int fromX) {
    const auto distance = [](const QColor& c) {
        return std::abs(c.red() - Host::kColour.red()) +
               std::abs(c.green() - Host::kColour.green()) +
               std::abs(c.blue() - Host::kColour.blue());
    };
    QColor ink = Host::kColour;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < image.width(); ++x)
            if (distance(image.pixelColor(x, y)) > distance(ink))
                ink = image.pixelColor(x, y);
    return ink;
}

}  // namespace painting_fixtures
