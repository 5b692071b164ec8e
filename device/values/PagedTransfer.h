#pragma once

#include <cstdint>
#include <span>

class ProtocolInstance;
class TZulSerialData;

// The transfers by code, each in the plain or the paged (...Ex) form that the value's last
// built command word chose; numbers, vectors and matrices share them. The caller holds the
// connection's lock.
namespace device {

// Which command word a read sends: the one built, or the same without the multi-element bit,
// with which a single row or element of a multi-element value is asked for.
enum class ReadWord { AsBuilt, OneElement };

bool ReadSingle(ProtocolInstance& protocol, const TZulSerialData& value,
                std::span<std::int32_t> out, ReadWord word = ReadWord::AsBuilt);
bool ReadElement(ProtocolInstance& protocol, const TZulSerialData& value,
                 std::span<std::int32_t> out, std::int32_t index,
                 ReadWord word = ReadWord::AsBuilt);
bool ReadMatrixElement(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t& out,
                       std::int32_t row, std::int32_t col);
bool WriteSingle(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t raw);
bool WriteElement(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t index,
                  std::int32_t raw);
bool WriteMatrixElement(ProtocolInstance& protocol, const TZulSerialData& value, std::int32_t row,
                        std::int32_t col, std::int32_t raw);
bool WriteBlock(ProtocolInstance& protocol, const TZulSerialData& value,
                std::span<const std::int32_t> raw);
bool WriteRow(ProtocolInstance& protocol, const TZulSerialData& value,
              std::span<const std::int32_t> raw, std::int32_t row);

}  // namespace device
