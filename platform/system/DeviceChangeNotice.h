#pragma once

#include <memory>

#include "platform/Seam.h"

namespace platform {

// Tells every receiver window (see WindowMessages.h) that devices came or went, by posting
// WM_DEVICECHANGE. Serial adapters appear and disappear as device nodes.
class DeviceChangeNotice {
public:
    virtual ~DeviceChangeNotice() = default;
    // Starts the notices; calling it again changes nothing.
    virtual void start() = 0;

    // Without a user interface nothing is watched.
    static DeviceChangeNotice& headless();
};

// Watches the device-node folder for entries coming and going.
class DeviceFolderWatcher final : public DeviceChangeNotice {
public:
    DeviceFolderWatcher();
    ~DeviceFolderWatcher() override;
    DeviceFolderWatcher(const DeviceFolderWatcher&) = delete;
    DeviceFolderWatcher& operator=(const DeviceFolderWatcher&) = delete;

    void start() override;

private:
    class Watcher;
    std::unique_ptr<Watcher> watcher_;
};

}  // namespace platform
