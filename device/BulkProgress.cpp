/*
 * Posts the percent and then pumps the event loop at once, so that a window can take it while the
 * caller is still busy.
 */
#include "device/BulkProgress.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "device/DeviceEventCodes.h"
#include "platform/WindowMessages.h"

namespace device {

void pumpEventsWithoutInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void reportBulkProgress(QObject* window, qint64 percent) {
    platform::postWindowMessage(window, platform::WM_DEVICE_EVENT, percent, deReadProgress);
    pumpEventsWithoutInput();
}

}  // namespace device
