#pragma once

#include <cstddef>
#include <vector>

#include "scope/files/AcquisitionReader.h"

namespace scope {

// The reader accepts "P000" to "P999" and the alias of channel 11: channels 0 to 999.
inline constexpr std::size_t kChannelNames = 1000;

// The entries of "Series" that each give a channel its trace and its spreadsheet column: the
// first entry naming a channel, in the file's order. A later entry naming the same channel
// ("PM011" after "P011" too) never held a value of its own, since samples feed the first
// match, so it is left out rather than drawn or exported empty.
std::vector<AcquisitionSeriesEntry> FirstEntryOfEachChannel(
    const std::vector<AcquisitionSeriesEntry>& series);

}  // namespace scope
