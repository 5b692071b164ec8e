/*
 * Forwards the controls' colour conversions to the platform's own; the overload without a palette
 * leaves the source of system colours to it.
 */
#include "controls/painted/Colors.h"

#include "platform/gui/ColourConversion.h"

namespace controls {

QColor fromTColor(TColor colour, const QPalette& palette) {
    return platform::gui::toQColor(colour, palette);
}

QColor fromTColor(TColor colour) {
    return platform::gui::toQColor(colour);
}

TColor toTColor(const QColor& colour) {
    return platform::gui::fromQColor(colour);
}

}  // namespace controls
