/*
 * Runs the event loop for what is pending, holding user input back.
 */
#include "device/PendingMessages.h"

#include <QCoreApplication>
#include <QEventLoop>

void processPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
