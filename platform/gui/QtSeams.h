#pragma once

#include "platform/gui/ModalDialogs.h"
#include "platform/gui/QtBeeper.h"
#include "platform/gui/QtDialogs.h"
#include "platform/gui/QtScreenCursor.h"
#include "platform/gui/QtWebLinks.h"
#include "platform/system/DeviceChangeNotice.h"

namespace platform::gui {

// The Qt implementations of the seams, installed for the lifetime of this object; the program
// creates it right after its application object.
class QtSeams {
public:
    QtSeams();
    ~QtSeams();
    QtSeams(const QtSeams&) = delete;
    QtSeams& operator=(const QtSeams&) = delete;

private:
    QtDialogs dialogs_;
    QtModalDialogs modalDialogs_;
    QtBeeper beeper_;
    QtScreenCursor cursor_;
    DeviceFolderWatcher deviceChanges_;
    QtWebLinks webLinks_;
    Dialogs* previousDialogs_;
    ModalDialogs* previousModalDialogs_;
    Beeper* previousBeeper_;
    ScreenCursor* previousCursor_;
    DeviceChangeNotice* previousDeviceChanges_;
    WebLinks* previousWebLinks_;
};

}  // namespace platform::gui
