#pragma once

#include <cstdint>

#include "runtime/protozul/Profile.h"

namespace protozul {

// Packets each learning state lasts.
inline constexpr std::uint64_t kLearningStatePackets = 10;
// The wheel a finished learning fills the tables with, in counts of the module's 4000 ns timer:
// 119 teeth of 2 ms and a gap tooth of 6 ms.
inline constexpr int kLearnedTeeth = 120;
inline constexpr std::int32_t kToothPeriod = 500;
inline constexpr std::int32_t kGapToothPeriod = 1500;

// The high nibble of a type-60 module's switch status at packet `tick`: setting bit 7 of the
// learning command starts a learning that passes states 1 to 4 and ends in 5 with both tables
// filled, or, for a profile whose learning fails, in 6 after states 1 and 2. Either end clears
// bit 7 and goes back to 0 a few packets later; bit 7 set again before then starts the next
// learning at once. `idle` is what the nibble holds meanwhile.
std::int32_t learningState(Profile& profile, std::uint64_t tick, std::int32_t idle);

}  // namespace protozul
