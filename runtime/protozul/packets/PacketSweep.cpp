/*
 * Rewrites the status packet of a simulated module for one packet tick, choosing the behaviour by
 * device type. Fields are read and written by entry name through the dictionary profile, so one
 * routine serves modules that hold different entries. The engine sweep and the level emulator
 * compute their fields from the tick, while the drifting types add to what the packet already
 * holds and so depend on how often they are called. A type-60 learning also keeps its start tick
 * in the profile between calls.
 */
#include "runtime/protozul/packets/PacketSweep.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "device/modules/dictionary/Dictionary.h"
#include "runtime/protozul/packets/ToothLearning.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "runtime/protozul/parameters/HeldEntries.h"

namespace protozul {

namespace {

constexpr std::uint8_t kStatusPacketCode = 0;
constexpr int kFlagAdvancing = 1 << 1;
constexpr int kFlagEngineTurning = 1 << 2;
constexpr int kSwitchSteps = 4;
constexpr std::uint64_t kTicksPerSecond = 10;

// The reason setEntryValues may return is dropped: an entry the module does not hold is left out
// of the packet.
void set(Profile& profile, std::string_view entry, std::int32_t raw) {
    const std::int32_t value[] = {raw};
    setEntryValues(profile, entry, value);
}

// An entry that cannot be read comes back empty, so callers test for that before indexing.
std::vector<std::int32_t> values(const Profile& profile, std::string_view entry) {
    return entryValues(profile, entry).value_or(std::vector<std::int32_t>{});
}

// The index of the breakpoint nearest to `value`; the first of equally near ones.
std::size_t nearest(std::span<const std::int32_t> breakpoints, std::int32_t value) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < breakpoints.size(); ++i) {
        if (std::abs(breakpoints[i] - value) < std::abs(breakpoints[best] - value))
            best = i;
    }
    return best;
}

void sweep313(Profile& profile, std::uint64_t tick) {
    const int rpm = sweepRpm(tick);
    const std::vector<std::int32_t> resolution = values(profile, "RisoluzioneGiri");
    const double giriResolution = resolution.empty() ? 0.0 : resolution[0];
    // Turns speed into a timer period: 1000 rpm at a resolution of 28 gives 28000000 / 6000,
    // rounded to 4667. A missing resolution gives 0, which the flag test below treats as no speed.
    const auto rawRpm = rpm > 0 ? std::int32_t(std::lround(giriResolution * 1e6 / (6.0 * rpm))) : 0;
    set(profile, "GiriAttuali", rawRpm & 0xFFFF);

    // Load runs from 0 at idle to 1 at the top, which takes the throttle from 20 to 220; 3400 rpm
    // is halfway and gives 120.
    const double load = double(rpm - kSweepIdleRpm) / (kSweepTopRpm - kSweepIdleRpm);
    const auto tps = std::int32_t(std::lround(20 + load * 200));
    set(profile, "TPSReal", tps);
    set(profile, "TrimmerReal", std::int32_t(124 + (tick / kTicksPerSecond) % 9));

    const std::vector<std::int32_t> tpsRefs = values(profile, "RiferimentiTPS313");
    const std::vector<std::int32_t> rpmRefs = values(profile, "RifGiri");
    const std::vector<std::int32_t> map = values(profile, "MappaAnticipi");
    // The map lies row by row, throttle down and speed across: with 8 speed columns, row 2 and
    // column 3 read cell 19. The size test keeps that index inside the map; when a table is
    // missing, the advance stays as it was.
    if (!tpsRefs.empty() && !rpmRefs.empty() && map.size() >= tpsRefs.size() * rpmRefs.size()) {
        const std::size_t row = nearest(tpsRefs, tps);
        const std::size_t column = nearest(rpmRefs, rawRpm);
        set(profile, "AnticipoAttuale", map[row * rpmRefs.size() + column]);
    }

    int flags = 0;
    if (rpm > 0)
        flags |= kFlagEngineTurning;
    const std::vector<std::int32_t> enable = values(profile, "GiriAbilitaAnticipo");
    // Speeds are held as periods: a shorter one is a faster engine.
    if (rawRpm > 0 && !enable.empty() && rawRpm < enable[0])
        flags |= kFlagAdvancing;
    set(profile, "Flags", flags);

    const std::vector<std::int32_t> switches = values(profile, "StatoSwitch");
    // The high nibble as it stands is what learningState returns while no learning runs, so it
    // survives the rewrite; the low nibble steps from 0 to 3 with the tick.
    const std::int32_t idle = switches.empty() ? 0 : switches[0] >> 4;
    set(profile, "StatoSwitch",
        learningState(profile, tick, idle) << 4 | std::int32_t(tick % kSwitchSteps));
}

// Every packet field of the module counts up by one each second from where it stands, within
// its mask.
void drift(Profile& profile, std::uint64_t tick) {
    if (tick % kTicksPerSecond != 0)
        return;
    for (const dictionary::Entry* e :
         heldEntries(profile.identity.type, profile.identity.subType)) {
        if (e->kind != dictionary::ValueKind::TZulPacketData)
            continue;
        const std::vector<std::int32_t> now = values(profile, e->name);
        // The mask makes the count wrap: with 0xFF, 255 is followed by 0.
        if (!now.empty())
            set(profile, e->name, (now[0] + 1) & e->DataMask);
    }
}

// The key and the relays switch every few seconds; the relay counters count seconds.
void levelEmulator(Profile& profile, std::uint64_t tick) {
    if (tick % kTicksPerSecond != 0)
        return;
    const std::uint64_t seconds = tick / kTicksPerSecond;
    // The key is on for two seconds and off for two, relay 1 starts with three seconds on, and
    // relay 2 with five off. At second 6 the key is off and both relays are on, so StatoEmu is
    // 0xC0.
    const bool keyOn = (seconds / 2) % 2 == 0;
    const bool relay1 = (seconds / 3) % 2 == 0;
    const bool relay2 = (seconds / 5) % 2 == 1;
    set(profile, "StatoEmu", (keyOn ? 0x01 : 0) | (relay1 ? 0x40 : 0) | (relay2 ? 0x80 : 0));
    set(profile, "StatoRele1", relay1 ? 1 : 0);
    set(profile, "StatoRele2", relay2 ? 1 : 0);
    set(profile, "ContSecRele1", std::int32_t(seconds & 0xFFFF));
    set(profile, "ContSecRele2", std::int32_t((seconds / 2) & 0xFFFF));
}

}  // namespace

int sweepRpm(std::uint64_t tick) {
    // A triangle wave: tick 30 gives 800 + 5200 * 30 / 60 = 3400, tick 60 the top, tick 90 again
    // 3400 and tick 120 idle. Multiplying before dividing keeps the integer division from losing
    // the steps.
    const std::uint64_t phase = tick % (2 * kSweepHalfPeriod);
    const std::uint64_t rising = phase < kSweepHalfPeriod ? phase : 2 * kSweepHalfPeriod - phase;
    return kSweepIdleRpm +
           int(std::uint64_t(kSweepTopRpm - kSweepIdleRpm) * rising / kSweepHalfPeriod);
}

void advanceStatusPacket(Profile& profile, std::uint64_t tick) {
    // Leaving here also holds a type-60 learning still, since it moves on through sweep313.
    if (!profile.packets.contains(kStatusPacketCode))
        return;
    switch (profile.identity.type) {
        case 60:
            sweep313(profile, tick);
            break;
        case 89:
        case 95:
            drift(profile, tick);
            break;
        case 99:
            levelEmulator(profile, tick);
            break;
        default:
            break;
    }
}

}  // namespace protozul
