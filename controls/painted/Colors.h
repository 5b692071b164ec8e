#pragma once

#include <QColor>
#include <QPalette>

#include "platform/Colour.h"

// The controls' colours: TColor values (0x00BBGGRR, system colours with a non-zero top byte) and
// their Qt colours. One conversion serves the whole program, so this only names it for the
// controls.
namespace controls {

using platform::TColor;

using platform::clAqua;
using platform::clBlack;
using platform::clBlue;
using platform::clBtnFace;
using platform::clBtnShadow;
using platform::clBtnText;
using platform::clFuchsia;
using platform::clGray;
using platform::clGrayText;
using platform::clGreen;
using platform::clHighlight;
using platform::clHighlightText;
using platform::clLime;
using platform::clMaroon;
using platform::clNavy;
using platform::clNone;
using platform::clOlive;
using platform::clPurple;
using platform::clRed;
using platform::clSilver;
using platform::clTeal;
using platform::clWhite;
using platform::clWindow;
using platform::clWindowText;
using platform::clYellow;

// System colours are read from `palette`, so a control follows the palette it is given.
QColor fromTColor(TColor colour, const QPalette& palette);
QColor fromTColor(TColor colour);

// Alpha is dropped: a TColor has no transparency.
TColor toTColor(const QColor& colour);

}  // namespace controls
