#pragma once

#include "platform/Colour.h"

namespace controls {

// A colour by hue (degrees, 0 to 360), saturation and value (0 to 1 each), every part held
// inside its range whatever it is set to.
class THsv {
public:
    THsv() = default;
    THsv(double hue, double saturation, double value);

    double Hue() const { return hue_; }
    double Saturation() const { return saturation_; }
    double Value() const { return value_; }
    void SetHue(double hue);
    void SetSaturation(double saturation);
    void SetValue(double value);

private:
    double hue_ = 0;
    double saturation_ = 0;
    double value_ = 0;
};

struct RgbFractions {
    float red = 0;
    float green = 0;
    float blue = 0;
};

// Single precision, as the thermography's colours have always been computed: a hue of 360
// falls into the last sector, so it is magenta, not red.
RgbFractions HsvToRgb(double hue, double saturation, double value);
// Each channel is trunc(fraction × 255).
platform::TColor HsvToColor(double hue, double saturation, double value);

}  // namespace controls
