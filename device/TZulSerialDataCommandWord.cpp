/*
 * Packs a value's code, flags and element count into its 32-bit command word, and records the page
 * and extended-code state derived from the same code.
 */
#include "device/TZulSerialData.h"

namespace device {

namespace {

constexpr std::uint32_t kMultiElementBit = 1u << 8;
constexpr std::uint32_t kTwoBytesBit = 1u << 9;
constexpr std::uint32_t kSignedBit = 1u << 10;
constexpr std::uint32_t kPacketBit = 1u << 11;
constexpr int kCountShift = 12;
constexpr std::uint32_t kCountField = 0xFFu << kCountShift;
constexpr std::uint32_t kExtendedCodeBit = 1u << 28;
// Codes from here on do not fit the code byte: unpaged they count on from 0, with bit 28 set.
constexpr int kFirstExtendedCode = 255;

}  // namespace

void TZulSerialData::BuildCommandWord(bool paged) {
    FExtendedCode = FSerialCode >= kFirstExtendedCode;
    FEcuCode = FExtendedCode ? FSerialCode - kFirstExtendedCode : FSerialCode;
    FPaged = paged;
    FPage = (FSerialCode >> 8) & 0xFF;

    // Code 300 (0x12C) gives byte 45 unpaged, but byte 44 with page 1 when paged; bit 28 is set
    // both ways.
    std::uint32_t word = std::uint32_t(paged ? FSerialCode : FEcuCode) & 0xFF;
    if (FMultiElement)
        word |= kMultiElementBit;
    if (FDataLength >= 2)
        word |= kTwoBytesBit;
    if (FSigned)
        word |= kSignedBit;
    if (FIsPacket)
        word |= kPacketBit;
    // A value without a count keeps the count bits of its previous command word.
    const auto count = CommandWordElementCount();
    word |=
        count ? (std::uint32_t(*count) << kCountShift) & kCountField : FCommandWord & kCountField;
    if (FExtendedCode)
        word |= kExtendedCodeBit;
    FCommandWord = word;
}

}  // namespace device
