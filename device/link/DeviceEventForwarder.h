#pragma once

#include <QObject>
#include <QPointer>

#include "device/link/protocol/ProtocolInstance.h"

namespace device {

// Hands the protocol library's events to a window as posted window messages; on the GUI thread,
// progress also lets the pending messages run. The window is held
// weakly: once it is gone, its events are dropped. Posted events carry copies of code and
// value, so none refers to the library after it is unloaded.
class DeviceEventForwarder final : public DeviceNotifySink {
public:
    void setWindow(QObject* window) { window_ = window; }

    void PostDeviceEvent(std::int32_t code, std::int64_t value) noexcept override;
    void PostDeviceProgress(std::int64_t step, std::int64_t mode) noexcept override;

private:
    QPointer<QObject> window_;
};

}  // namespace device
