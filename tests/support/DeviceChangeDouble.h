#pragma once

#include "platform/system/DeviceChangeNotice.h"
#include "platform/system/WindowMessages.h"

namespace testing_support {

// Device changes on demand; installs itself while it lives.
class DeviceChangeDouble final : public platform::DeviceChangeNotice {
public:
    DeviceChangeDouble() : seam_(*this) {}

    void start() override { ++starts; }
    // As an adapter plugged in or out: every receiver window gets the notice.
    static void fire() { platform::postToAllWindows(platform::WM_DEVICECHANGE, 0, 0); }

    int starts = 0;

private:
    platform::ScopedSeam<platform::DeviceChangeNotice> seam_;
};

}  // namespace testing_support
