/*
 * Picks between two number formatters, so that an empty pattern never reaches formatFloat.
 */
#include "controls/grid/FormatDataNumber.h"

#include "platform/text/NumberText.h"

namespace controls {

QString FormatDataNumber(double value, const QString& format) {
    return format.isEmpty() ? platform::floatToText(value) : platform::formatFloat(format, value);
}

}  // namespace controls
