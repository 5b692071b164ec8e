#pragma once

#include <QLoggingCategory>

namespace controls {

// Where the controls write what they once wrote to an attached debugger, at debug level.
Q_DECLARE_LOGGING_CATEGORY(controlsLog)

}  // namespace controls
