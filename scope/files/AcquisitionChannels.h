#pragma once

#include <array>
#include <cstdint>

#include "scope/files/AcquisitionFormat.h"

namespace scope {

// The live values that one sample records, as the status packet's data give them in user
// units (integers already rounded by the packet data).
struct LiveValues {
    std::int32_t GiriAttuali = 0;
    std::int32_t AnticipoAttuale = 0;
    double TPSReal = 0.0;
    double TrimmerReal = 0.0;
    std::int32_t Sfasamento1 = 0;
    std::int32_t Sfasamento2 = 0;
    std::int32_t Flags = 0;
};

// Where a recording takes its live values from: the data module's packet data in the program,
// a script in tests. Read once per sample, so the flags are one consistent reading.
class AcquisitionSource {
public:
    virtual ~AcquisitionSource() = default;
    virtual LiveValues ReadLiveValues() = 0;
};

// Indexed by channel number; entry 0 is unused.
using ChannelValues = std::array<std::int32_t, kLastChannel + 1>;

// The value each channel records for the given live values.
ChannelValues ChannelTable(const LiveValues& values);

}  // namespace scope
