#include "device/values/conversion/RawRounding.h"

#include <cmath>
#include <limits>

#include "platform/text/NumberText.h"

namespace device {

std::optional<int> truncToRaw(double value) {
    const double t = std::trunc(value);
    // Both bounds are exact doubles, so the test admits exactly the representable results.
    if (!(t >= double(std::numeric_limits<int>::min()) &&
          t <= double(std::numeric_limits<int>::max())))
        return std::nullopt;
    return int(t);
}

std::optional<int> roundToRaw(double value) {
    return truncToRaw(value >= 0 ? value + 0.5 : value - 0.5);
}

int roundUserToInt(double value) {
    return platform::truncToInt32(value >= 0 ? value + 0.5 : value - 0.5);
}

}  // namespace device
