#pragma once

#include <QColor>
#include <QPalette>

#include "platform/Colour.h"

namespace platform::gui {

// A colour of the program as Qt draws it. System colours come from `palette`; clNone is
// transparent.
QColor toQColor(TColor colour, const QPalette& palette);
QColor toQColor(TColor colour);

// The 0x00BBGGRR value of an RGB colour (alpha is dropped).
TColor fromQColor(const QColor& colour);

}  // namespace platform::gui
