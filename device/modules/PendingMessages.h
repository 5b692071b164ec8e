#pragma once

#include <QtGlobal>

class QObject;

// Lets progress and repaints run inside a long operation on the GUI thread. User input waits
// until the operation ends: a command started inside the loop would act on a half-done module.
void processPendingMessages();

// Posts a bulk operation's percent (code 11) to `window`, then lets it show as above.
void reportBulkProgress(QObject* window, qint64 percent);
