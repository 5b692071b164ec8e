/*
 * Sends one transfer of a value through the protocol, picking between a plain call and its Ex
 * twin, which takes the page as an extra argument. Each function takes the command word from the
 * value as it stands, so the word must be built before the call, and the value itself is not
 * changed. The functions keep no state and neither lock nor check the link; the protocol's answer
 * is passed straight back as the result.
 */
#include "device/values/PagedTransfer.h"

#include "device/link/protocol/CommandWord.h"
#include "device/link/protocol/ProtocolInstance.h"
#include "device/values/TZulSerialData.h"

namespace device {

namespace {

std::uint8_t pageOf(const TZulSerialData& value) {
    // The cast keeps the low byte alone, so a page outside 0 to 255 would wrap: 258 would go out
    // as 2.
    return std::uint8_t(value.Page());
}

std::uint32_t readWord(const TZulSerialData& value, ReadWord word) {
    const std::uint32_t cmd = value.CommandWord();
    // Only the multi-element bit is masked out; the other bits of the built word go out unchanged.
    return word == ReadWord::OneElement ? cmd & ~protocol::kMultiElementBit : cmd;
}

}  // namespace

bool ReadSingle(ProtocolInstance& protocol, const TZulSerialData& value,
                std::span<std::int32_t> out, ReadWord word) {
    const std::uint32_t cmd = readWord(value, word);
    return value.IsPaged() ? protocol.ReadSingleEx(cmd, pageOf(value), out)
                           : protocol.ReadSingle(cmd, out);
}

bool ReadElement(ProtocolInstance& protocol, const TZulSerialData& value,
                 std::span<std::int32_t> out, std::int32_t index, ReadWord word) {
    const std::uint32_t cmd = readWord(value, word);
    return value.IsPaged() ? protocol.ReadElementEx(cmd, pageOf(value), out, index)
                           : protocol.ReadElement(cmd, out, index);
}

// The word goes out as built here: unlike the two reads above, a matrix element read offers no
// OneElement choice.
bool ReadMatrixElement(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t& out,
                       std::int32_t row, std::int32_t col) {
    const std::uint32_t cmd = value.CommandWord();
    return value.IsPaged() ? protocol.ReadMatrixElementEx(cmd, pageOf(value), out, row, col)
                           : protocol.ReadMatrixElement(cmd, out, row, col);
}

bool WriteSingle(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t raw) {
    const std::uint32_t cmd = value.CommandWord();
    return value.IsPaged() ? protocol.WriteSingleEx(cmd, pageOf(value), raw)
                           : protocol.WriteSingle(cmd, raw);
}

// The index comes before the raw value. Both are plain 32-bit integers, so swapped arguments would
// compile and write the wrong element.
bool WriteElement(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t index,
                  std::int32_t raw) {
    const std::uint32_t cmd = value.CommandWord();
    return value.IsPaged() ? protocol.WriteElementEx(cmd, pageOf(value), index, raw)
                           : protocol.WriteElement(cmd, index, raw);
}

bool WriteMatrixElement(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t row,
                        std::int32_t col, std::int32_t raw) {
    const std::uint32_t cmd = value.CommandWord();
    return value.IsPaged() ? protocol.WriteMatrixElementEx(cmd, pageOf(value), row, col, raw)
                           : protocol.WriteMatrixElement(cmd, row, col, raw);
}

bool WriteBlock(ProtocolInstance& protocol, const TZulSerialData& value,
                std::span<const std::int32_t> raw) {
    const std::uint32_t cmd = value.CommandWord();
    return value.IsPaged() ? protocol.WriteBlockEx(cmd, pageOf(value), raw)
                           : protocol.WriteBlock(cmd, raw);
}

// The row follows the data here, whereas the element writes take their indices before the raw
// value.
bool WriteRow(ProtocolInstance& protocol, const TZulSerialData& value,
              std::span<const std::int32_t> raw, std::int32_t row) {
    const std::uint32_t cmd = value.CommandWord();
    return value.IsPaged() ? protocol.WriteRowEx(cmd, pageOf(value), raw, row)
                           : protocol.WriteRow(cmd, raw, row);
}

}  // namespace device
