#pragma once

class QWidget;

namespace app {

// The 313 page's step labels (6°, 9°, 12°, 15°) in the window's text colour: no step is marked.
void showStepLabelsPlain(QWidget& window);
// The label of advance step `step` (0 to 3) in red; other steps mark none.
void markStepLabel(QWidget& window, int step);

}  // namespace app
