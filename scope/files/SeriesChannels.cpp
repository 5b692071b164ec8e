/*
 * Filters the "Series" entries in one pass, marking the channels already met in a bitset, so input
 * order is kept.
 */
#include "scope/files/SeriesChannels.h"

#include <bitset>

namespace scope {

std::vector<AcquisitionSeriesEntry> FirstEntryOfEachChannel(
    const std::vector<AcquisitionSeriesEntry>& series) {
    std::vector<AcquisitionSeriesEntry> distinct;
    std::bitset<kChannelNames> seen;
    for (const AcquisitionSeriesEntry& entry : series) {
        // Checked first, since bitset's test and set throw on an index out of range.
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
