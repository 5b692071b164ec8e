#pragma once

#include <cstdint>

#include "runtime/protozul/Profile.h"

namespace protozul {

// Engine speeds of the type-60 sweep: from idle up to the top and back, one step per packet.
inline constexpr int kSweepIdleRpm = 800;
inline constexpr int kSweepTopRpm = 6000;
inline constexpr std::uint64_t kSweepHalfPeriod = 60;

// The engine speed of the sweep at packet `tick`.
int sweepRpm(std::uint64_t tick);

// Makes the status packet of a dictionary-shaped live module what it sends at packet `tick`
// (packet 0 being the profile's own), from the tick and the module's memory alone, never from a
// clock: type 60 sweeps the engine, with the throttle following it, a drifting trimmer, the advance
// of the map's cell at the working point, the engine flags and a stepping switch nibble; types 89,
// 95 and 99 change slowly. Other types and profiles without a status packet are left alone.
void advanceStatusPacket(Profile& profile, std::uint64_t tick);

}  // namespace protozul
