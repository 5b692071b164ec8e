#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "device/values/TZulPacketData.h"

namespace status_fields {

// A status-packet field at offset 0: a signed value in tenths, or the raw unsigned value.
inline std::unique_ptr<TZulPacketData> statusField(int length, bool signedTenths) {
    auto field = std::make_unique<TZulPacketData>(nullptr, 0x10);
    field->SetDataLength(length);
    if (signedTenths) {
        field->SetSigned(true);
        field->SetTransformation(ttFormula);
        field->setCoeffs(1, 0, 0, 10);
    }
    field->loaded();
    return field;
}

// Decodes a status packet whose first two data bytes hold `raw`, low byte first.
inline void feed(TZulPacketData& field, int raw) {
    const std::vector<std::uint8_t> packet{2, 0, 0, 0, std::uint8_t(raw), std::uint8_t(raw >> 8)};
    field.UpdateData(packet);
}

}  // namespace status_fields
