#pragma once

class QWidget;

namespace app {

// The 313 page's step labels (6°, 9°, 12°, 15°) in the window's text colour: no step is marked.
void showStepLabelsPlain(QWidget& window);

}  // namespace app
