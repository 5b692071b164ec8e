/*
 * Holds a colour's three parts within their ranges and converts such a triple, in single
 * precision, first to red, green and blue fractions and then to a packed platform colour.
 */
#include "controls/grid/Hsv.h"

#include <algorithm>

namespace controls {

THsv::THsv(double hue, double saturation, double value) {
    SetHue(hue);
    SetSaturation(saturation);
    SetValue(value);
}

void THsv::SetHue(double hue) {
    hue_ = std::clamp(hue, 0.0, 360.0);
}

void THsv::SetSaturation(double saturation) {
    saturation_ = std::clamp(saturation, 0.0, 1.0);
}

void THsv::SetValue(double value) {
    value_ = std::clamp(value, 0.0, 1.0);
}

RgbFractions HsvToRgb(double hue, double saturation, double value) {
    const float h = std::clamp(float(hue), 0.0f, 360.0f);
    const float s = std::clamp(float(saturation), 0.0f, 1.0f);
    const float v = std::clamp(float(value), 0.0f, 1.0f);
    // Without saturation the hue has no effect, so the result is the grey of the value.
    if (s == 0.0f)
        return {v, v, v};
    const float h6 = h / 60.0f;
    // Six sectors of 60 degrees; f is the position inside one. Hue 90 at full saturation and value
    // gives h6 1.5, sector 1, q 0.5, hence 0.5, 1, 0, which HsvToColor truncates to 127, 255, 0.
    const int sector = int(h6);
    const float f = h6 - float(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

platform::TColor HsvToColor(double hue, double saturation, double value) {
    const RgbFractions rgb = HsvToRgb(hue, saturation, value);
    return platform::rgbColour(int(rgb.red * 255.0f), int(rgb.green * 255.0f),
                               int(rgb.blue * 255.0f));
}

}  // namespace controls
