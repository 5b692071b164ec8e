/*
 * Turns directory changes in /dev into WM_DEVICECHANGE posts to the registered windows. The watch
 * exists only after the first start(), and the headless variant never creates one.
 */
#include "platform/system/DeviceChangeNotice.h"

#include <QFileSystemWatcher>

#include "platform/system/WindowMessages.h"

namespace platform {

namespace {

class NoDeviceChanges final : public DeviceChangeNotice {
public:
    void start() override {}
};

}  // namespace

DeviceChangeNotice& DeviceChangeNotice::headless() {
    static NoDeviceChanges none;
    return none;
}

class DeviceFolderWatcher::Watcher {
public:
    Watcher() {
        watcher_.addPath(QStringLiteral("/dev"));
        QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &watcher_,
                         [] { postToAllWindows(WM_DEVICECHANGE, 0, 0); });
    }

private:
    QFileSystemWatcher watcher_;
};

// Defined here, where Watcher is complete, because the unique_ptr needs the full type to delete
// it.
DeviceFolderWatcher::DeviceFolderWatcher() = default;
DeviceFolderWatcher::~DeviceFolderWatcher() = default;

void DeviceFolderWatcher::start() {
    // A second watcher would post each change twice.
    if (!watcher_)
        watcher_ = std::make_unique<Watcher>();
}

}  // namespace platform
