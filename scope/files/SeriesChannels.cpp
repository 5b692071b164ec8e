#include "scope/files/SeriesChannels.h"

#include <bitset>

namespace scope {

namespace {

// The reader accepts "P000" to "P999" and the alias of channel 11.
constexpr std::size_t kChannelNames = 1000;

}  // namespace

std::vector<AcquisitionSeriesEntry> FirstEntryOfEachChannel(
    const std::vector<AcquisitionSeriesEntry>& series) {
    std::vector<AcquisitionSeriesEntry> distinct;
    std::bitset<kChannelNames> seen;
    for (const AcquisitionSeriesEntry& entry : series) {
        if (entry.channel < 0 || std::size_t(entry.channel) >= kChannelNames)
            continue;
        if (seen.test(std::size_t(entry.channel)))
            continue;
        seen.set(std::size_t(entry.channel));
        distinct.push_back(entry);
    }
    return distinct;
}

}  // namespace scope
