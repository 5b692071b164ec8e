#pragma once

#include <QtGlobal>

#include "platform/system/PendingMessages.h"

class QObject;

using platform::processPendingMessages;

// Posts a bulk operation's percent (code 11) to `window`, then lets it show as above.
void reportBulkProgress(QObject* window, qint64 percent);
