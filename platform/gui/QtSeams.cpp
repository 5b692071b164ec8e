/*
 * Swaps six implementations into their seams on construction, keeping the pointer each install
 * returns, and hands those pointers back in reverse order on destruction.
 */
#include "platform/gui/QtSeams.h"

namespace platform::gui {

// The objects installed here are declared before the saved pointers, so they are already
// constructed when their addresses are handed out.
QtSeams::QtSeams()
    : previousDialogs_(Seam<Dialogs>::install(&dialogs_)),
      previousModalDialogs_(Seam<ModalDialogs>::install(&modalDialogs_)),
      previousBeeper_(Seam<Beeper>::install(&beeper_)),
      previousCursor_(Seam<ScreenCursor>::install(&cursor_)),
      previousDeviceChanges_(Seam<DeviceChangeNotice>::install(&deviceChanges_)),
      previousWebLinks_(Seam<WebLinks>::install(&webLinks_)) {}

QtSeams::~QtSeams() {
    Seam<WebLinks>::install(previousWebLinks_);
    Seam<DeviceChangeNotice>::install(previousDeviceChanges_);
    Seam<ScreenCursor>::install(previousCursor_);
    Seam<Beeper>::install(previousBeeper_);
    Seam<ModalDialogs>::install(previousModalDialogs_);
    Seam<Dialogs>::install(previousDialogs_);
}

}  // namespace platform::gui
