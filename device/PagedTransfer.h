#pragma once

#include <cstdint>
#include <span>

class ProtocolInstance;
class TZulSerialData;

// The transfers by code, each in the plain or the paged (...Ex) form that the value's last
// built command word chose; numbers, vectors and matrices share them. The caller holds the
// connection's lock.
namespace device {

bool ReadSingle(ProtocolInstance& protocol, const TZulSerialData& value,
                std::span<std::int32_t> out);
bool ReadElement(ProtocolInstance& protocol, const TZulSerialData& value,
                 std::span<std::int32_t> out, std::int32_t index);
bool ReadMatrixElement(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t& out,
                       std::int32_t row, std::int32_t col);
bool WriteSingle(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t raw);
bool WriteElement(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t index,
                  std::int32_t raw);
bool WriteMatrixElement(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t row,
                        std::int32_t col, std::int32_t raw);

}  // namespace device
