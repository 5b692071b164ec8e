#include "scope/files/AcquisitionChannels.h"

#include <cmath>

#include "platform/text/NumberText.h"

namespace scope {

namespace {

// Voltages are recorded in hundredths of a volt; an exact half goes to the even neighbour, as
// the current rounding mode does by default.
std::int32_t hundredths(double volts) {
    return platform::truncToInt32(std::nearbyint(volts * 100.0));
}

std::int32_t bit(std::int32_t flags, int index) {
    return (flags >> index) & 1;
}

}  // namespace

ChannelValues ChannelTable(const LiveValues& values) {
    ChannelValues channels{};
    channels[1] = values.GiriAttuali;
    channels[2] = values.AnticipoAttuale;
    channels[3] = hundredths(values.TPSReal);
    channels[4] = hundredths(values.TrimmerReal);
    channels[5] = values.Sfasamento1;
    channels[6] = values.Sfasamento2;
    channels[7] = bit(values.Flags, 1);
    channels[8] = bit(values.Flags, 2);
    channels[9] = bit(values.Flags, 3);
    channels[10] = bit(values.Flags, 4);
    channels[11] = bit(values.Flags, 7);
    return channels;
}

}  // namespace scope
