#pragma once

namespace app {

class ComponentIndex;

// The 313 page's step labels, found among the window's components, (6°, 9°, 12°, 15°) in the
// window's text colour: no step is marked.
void showStepLabelsPlain(const ComponentIndex& labels);
// The label of advance step `step` (0 to 3) in red; other steps mark none.
void markStepLabel(const ComponentIndex& labels, int step);

}  // namespace app
