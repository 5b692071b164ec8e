/*
 * Posts device events as WM_DEVICE_EVENT window messages, with the value as first parameter and
 * the code as second.
 */
#include "device/link/DeviceEventCodes.h"

#include "platform/system/WindowMessages.h"

void postDeviceEventToAllForms(TDeviceEventCode code, qint64 value) {
    platform::postToAllWindows(platform::WM_DEVICE_EVENT, value, code);
}

void postDeviceEvent(QObject* window, TDeviceEventCode code, qint64 value) {
    platform::postWindowMessage(window, platform::WM_DEVICE_EVENT, value, code);
}
