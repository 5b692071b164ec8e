#pragma once

#include <Qt>

#include "controls/base/AutoSizeLabel.h"

namespace controls {

// The one-line fields' text alignment in Qt's terms, always centred vertically.
Qt::Alignment editAlignment(TAlignment alignment);

}  // namespace controls
