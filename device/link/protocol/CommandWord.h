#pragma once

// The command word that accompanies every transfer of a device value. Both the program (which
// builds it) and the protocol library (which decodes it) read its layout here.

#include <cstdint>

namespace protocol {

inline constexpr std::uint32_t kCodeByteMask = 0xFF;
// Several elements travel.
inline constexpr std::uint32_t kMultiElementBit = 1u << 8;
// The raw value is two bytes wide.
inline constexpr std::uint32_t kWideBit = 1u << 9;
inline constexpr std::uint32_t kSignedBit = 1u << 10;
inline constexpr std::uint32_t kPacketBit = 1u << 11;
inline constexpr int kCountShift = 12;
inline constexpr std::uint32_t kCountMask = 0xFFu << kCountShift;
// The parameter code is 255 or more, in both forms.
inline constexpr std::uint32_t kExtendedCodeBit = 1u << 28;

// An OBD emulator's customer code travels alone under this word; programming writes it back.
inline constexpr std::uint32_t kObdCustomerCommand = 0x1100;

constexpr std::uint8_t codeByte(std::uint32_t cmd) {
    return std::uint8_t(cmd & kCodeByteMask);
}

constexpr int countField(std::uint32_t cmd) {
    return int((cmd & kCountMask) >> kCountShift);
}

constexpr int widthOf(std::uint32_t cmd) {
    return (cmd & kWideBit) ? 2 : 1;
}

// The parameter code that an unpaged command word names.
constexpr int unpagedCode(std::uint32_t cmd) {
    return codeByte(cmd) + ((cmd & kExtendedCodeBit) ? 255 : 0);
}

// The parameter code that a paged command word and its page byte name.
constexpr int pagedCode(std::uint32_t cmd, std::uint8_t page) {
    return page * 256 + codeByte(cmd);
}

}  // namespace protocol
