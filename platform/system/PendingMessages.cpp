/*
 * Dispatches the pending events, leaving user input queued for a later pass.
 */
#include "platform/system/PendingMessages.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace platform {

void processPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace platform
