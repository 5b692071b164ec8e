/*
 * Decodes the first four bytes of a buffer as a signed integer, whatever the host's byte order.
 */
#include "controls/base/DataBinding.h"

#include <QtEndian>

namespace controls {

std::optional<std::int32_t> RawValue(std::span<const std::uint8_t> buffer) {
    if (buffer.size() < 4)
        return std::nullopt;
    return qFromLittleEndian<qint32>(buffer.data());
}

}  // namespace controls
