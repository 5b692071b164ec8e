#include "device/link/protocol/CommandWord.h"
#include "device/values/TZulSerialData.h"

namespace {

// Codes from here on do not fit the code byte: unpaged they count on from 0, with bit 28 set.
constexpr int kFirstExtendedCode = 255;

}  // namespace

void TZulSerialData::BuildCommandWord(bool paged) {
    using namespace protocol;
    FExtendedCode = FSerialCode >= kFirstExtendedCode;
    FEcuCode = FExtendedCode ? FSerialCode - kFirstExtendedCode : FSerialCode;
    FPaged = paged;
    FPage = (FSerialCode >> 8) & 0xFF;

    std::uint32_t word = std::uint32_t(paged ? FSerialCode : FEcuCode) & kCodeByteMask;
    if (FMultiElement)
        word |= kMultiElementBit;
    if (FDataLength >= 2)
        word |= kWideBit;
    if (FSigned)
        word |= kSignedBit;
    if (FIsPacket)
        word |= kPacketBit;
    const auto count = CommandWordElementCount();
    word |= count ? (std::uint32_t(*count) << kCountShift) & kCountMask : FCommandWord & kCountMask;
    if (FExtendedCode)
        word |= kExtendedCodeBit;
    FCommandWord = word;
}
