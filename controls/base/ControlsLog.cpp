/*
 * Defines the logging category behind the controls' debug messages.
 */
#include "controls/base/ControlsLog.h"

namespace controls {

Q_LOGGING_CATEGORY(controlsLog, "velmor.controls")

}  // namespace controls
