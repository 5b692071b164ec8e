#pragma once

class QWidget;

namespace controls {

// Moves the top-level `window` so that its frame sits in the middle of the primary screen's
// working area; nothing without a screen.
void centreOnScreen(QWidget& window);

}  // namespace controls
