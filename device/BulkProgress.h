#pragma once

#include <QtGlobal>

class QObject;

namespace device {

// Lets the windows repaint and take posted messages during a long operation, but no mouse click
// or key: one cannot start a second load, save or disconnection inside the first.
void pumpEventsWithoutInput();

// Posts a bulk operation's percent (code 11) to `window` and pumps as above.
void reportBulkProgress(QObject* window, qint64 percent);

}  // namespace device
