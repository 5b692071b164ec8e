/*
 * Fills the box's background through Qt's auto-fill flag, which is kept opposite to the
 * transparent flag.
 */
#include "controls/painted/panels/ZulGroupBox.h"

namespace controls {

TZulGroupBox::TZulGroupBox(QWidget* parent) : QGroupBox(parent) {
    setAutoFillBackground(true);
}

void TZulGroupBox::SetTransparent(bool transparent) {
    transparent_ = transparent;
    setAutoFillBackground(!transparent);
    update();
}

}  // namespace controls
