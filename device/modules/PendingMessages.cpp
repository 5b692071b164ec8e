/*
 * Queues the percent before pumping messages, so the same call can deliver it.
 */
#include "device/modules/PendingMessages.h"

#include "device/link/DeviceEventCodes.h"

void reportBulkProgress(QObject* window, qint64 percent) {
    postDeviceEvent(window, deReadProgress, percent);
    processPendingMessages();
}
