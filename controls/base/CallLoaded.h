#pragma once

class QWidget;

namespace controls {

// Ends the configuration of every base control in `root` (root included) that is still loading,
// in the order the controls were created: windows call it once they have built their pages.
void callLoaded(QWidget& root);

}  // namespace controls
