/*
 * Converts between the program's colour values and Qt's. Going to Qt, special values become
 * transparent or a palette colour, and the rest are split into red, green and blue. The way back
 * makes plain RGB values, so a system colour that has passed through Qt returns as a fixed colour.
 */
#include "platform/gui/ColourConversion.h"

#include <QGuiApplication>

namespace platform::gui {

namespace {

QColor systemColour(int index, const QPalette& palette) {
    switch (index) {
        // Base is the background of text fields and lists; the general window background is the
        // default case below.
        case 5:  // window
            return palette.color(QPalette::Base);
        case 8:  // window text
        case 7:  // menu text
            return palette.color(QPalette::WindowText);
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 15:  // button face
            return palette.color(QPalette::Button);
        case 16:  // button shadow
            return palette.color(QPalette::Dark);
        case 17:  // grey text
            // This case names the Disabled group, while the others read the palette's current
            // group.
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18:
            return palette.color(QPalette::ButtonText);
        case 20:  // button highlight
            return palette.color(QPalette::Light);
        case 21:  // dark shadow
            return palette.color(QPalette::Shadow);
        case 22:  // 3-D light
            return palette.color(QPalette::Midlight);
        case 23:
            return palette.color(QPalette::ToolTipText);
        case 24:
            return palette.color(QPalette::ToolTipBase);
        default:
            return palette.color(QPalette::Window);
    }
}

}  // namespace

QColor toQColor(TColor colour, const QPalette& palette) {
    if (colour == clNone)
        return Qt::transparent;
    if (isSystemColour(colour))
        return systemColour(systemColourIndex(colour), palette);
    // A marker like clNone, so it must be caught before the value is split into channels.
    if (colour == clDefault)
        return palette.color(QPalette::Window);
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

QColor toQColor(TColor colour) {
    // Read on each call, so a system colour follows a palette change only when it is converted
    // again.
    return toQColor(colour, QGuiApplication::palette());
}

TColor fromQColor(const QColor& colour) {
    // Qt::transparent is black with zero alpha, so clNone comes back as black.
    const QColor rgb = colour.toRgb();
    return rgbColour(rgb.red(), rgb.green(), rgb.blue());
}

}  // namespace platform::gui
