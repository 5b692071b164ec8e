#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/link/protocol/ProtocolInstance.h"
#include "device/modules/dictionary/DictionaryEntry.h"

namespace simulator_testing {

// The transfers that the program's device values make for a dictionary entry (unpaged, one
// protocol operation per case of the value's kind and shape), written here from the entry alone
// so that the simulated module's memory is checked against what the program will ask of it.
std::uint32_t entryCommandWord(const dictionary::Entry& entry);
// Every element, row-major; nothing when a transfer fails.
std::optional<std::vector<std::int32_t>> readEntry(ProtocolInstance& module,
                                                   const dictionary::Entry& entry);
bool writeEntry(ProtocolInstance& module, const dictionary::Entry& entry,
                std::span<const std::int32_t> raw);
// A single value's write of its own bits, merged into a fresh read as the program merges them.
bool writeMergedNumber(ProtocolInstance& module, const dictionary::Entry& entry, std::int32_t raw);

}  // namespace simulator_testing
