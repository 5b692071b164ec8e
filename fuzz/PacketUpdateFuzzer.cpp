// Packets delivered to a packet field: whatever the buffer, offset, width and sign, the field
// reads only bytes that are both counted and present, and takes a value exactly when its bytes
// lie within them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "device/values/TZulPacketData.h"

namespace {

constexpr std::size_t kHeader = 3;

// The value the field must take from `data` at `offset`, computed apart from the field.
int expectedRaw(std::span<const std::uint8_t> data, int offset, int width, bool isSigned) {
    const auto at = std::size_t(offset);
    if (width == 2) {
        const auto word = std::uint16_t(data[at] | data[at + 1] << 8);
        return isSigned ? int(std::int16_t(word)) : int(word);
    }
    return isSigned ? int(std::int8_t(data[at])) : int(data[at]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader)
        return 0;
    const bool isSigned = data[0] & 1;
    const int width = (data[0] & 2) ? 2 : 1;
    const int offset = std::int16_t(std::uint16_t(data[1] | data[2] << 8));
    // A copy of exactly the delivered bytes, so that any read past them is caught.
    const std::vector<std::uint8_t> buffer(data + kHeader, data + size);
    const std::span<const std::uint8_t> packet(buffer);

    TZulPacketData field(nullptr, 0x10);
    field.SetDataLength(width);
    field.SetSigned(isSigned);
    field.SetOffset(offset);
    field.loaded();
    int decoded = 0;
    field.OnGetData = [&decoded](QObject*) { ++decoded; };
    field.UpdateData(packet);

    bool fits = false;
    if (packet.size() >= 4) {
        std::int32_t counted = 0;
        std::memcpy(&counted, packet.data(), 4);
        const std::int64_t usable =
            std::min<std::int64_t>(std::max(counted, 0), std::int64_t(packet.size() - 4));
        fits = offset >= 0 && offset + width <= usable;
    }
    if (decoded != (fits ? 1 : 0))
        std::abort();
    const int expected = fits ? expectedRaw(packet.subspan(4), offset, width, isSigned) : 0;
    if (field.Raw() != expected)
        std::abort();
    return 0;
}
