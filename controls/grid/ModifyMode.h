#pragma once

namespace controls {

// How the value dialog's one value changes each selected cell; the numbers are the radio
// group's item indexes.
enum ModifyMode { mmAbsolute = 0, mmLinear = 1, mmPercent = 2 };

}  // namespace controls
