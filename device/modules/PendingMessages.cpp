#include "device/modules/PendingMessages.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "device/link/DeviceEventCodes.h"

void processPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void reportBulkProgress(QObject* window, qint64 percent) {
    postDeviceEvent(window, deReadProgress, percent);
    processPendingMessages();
}
