#pragma once

#include <QString>

namespace platform {

// A failure met while the program ends, when no window is left to show it, or of a write the
// user did not ask for: one line on standard error, where whoever started the program can still
// find it.
void reportAtExit(const QString& failure);

}  // namespace platform
