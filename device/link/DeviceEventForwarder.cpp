#include "device/link/DeviceEventForwarder.h"

#include <QCoreApplication>
#include <QThread>

#include "device/modules/PendingMessages.h"
#include "platform/system/WindowMessages.h"

namespace device {

void DeviceEventForwarder::PostDeviceEvent(std::int32_t code, std::int64_t value) noexcept {
    platform::postWindowMessage(window_.data(), platform::WM_DEVICE_EVENT, value, code);
}

void DeviceEventForwarder::PostDeviceProgress(std::int64_t step, std::int64_t mode) noexcept {
    platform::postWindowMessage(window_.data(), platform::WM_DEVICE_PROGRESS, step, mode);
    // A library that writes firmware on the GUI thread pumps the messages itself, so that its
    // progress shows while the write runs.
    if (QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        processPendingMessages();
}

}  // namespace device
