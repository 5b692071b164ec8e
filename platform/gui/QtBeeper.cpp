#include "platform/gui/QtBeeper.h"

#include <QApplication>

namespace platform::gui {

// The desktop offers a single system sound, so every kind rings the same bell.
void QtBeeper::beep(BeepKind) {
    QApplication::beep();
}

}  // namespace platform::gui
