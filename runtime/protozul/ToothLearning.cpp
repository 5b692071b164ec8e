/*
 * Works out a learning state from the packets elapsed since the start tick kept in the profile.
 * The request bit in the command entry sets that start, and the first packet of the end state
 * fills the tables and clears the bit through finish(). Packets have to be asked for one by one,
 * because that closing work hangs on a single tick.
 */
#include "runtime/protozul/ToothLearning.h"

#include <vector>

#include "runtime/protozul/DictionaryProfile.h"

namespace protozul {

namespace {

constexpr std::int32_t kLearningRequested = 0x80;
constexpr std::int32_t kStateDone = 5;
constexpr std::int32_t kStateFailed = 6;

// A module without the entry reads as 0, that is, no learning requested.
std::int32_t command(const Profile& profile) {
    const auto value = entryValues(profile, "ImpostaApprendimento");
    return value && !value->empty() ? (*value)[0] : 0;
}

void finish(Profile& profile, bool learned) {
    if (learned) {
        std::vector<std::int32_t> periods(kLearnedTeeth, kToothPeriod);
        periods.back() = kGapToothPeriod;
        std::vector<std::int32_t> edges;
        for (const std::int32_t period : periods)
            edges.push_back(period / 2);
        setEntryValues(profile, "PeriodoDentiAppresi", periods);
        setEntryValues(profile, "PeriodoFrontiAppresi", edges);
    }
    const std::int32_t cleared[] = {command(profile) & ~kLearningRequested};
    setEntryValues(profile, "ImpostaApprendimento", cleared);
}

}  // namespace

std::int32_t learningState(Profile& profile, std::uint64_t tick, std::int32_t idle) {
    if (!profile.learningSince) {
        if (!(command(profile) & kLearningRequested))
            return idle;
        profile.learningSince = tick;
    }
    // With 10 packets a state, packets 0 to 39 of a successful learning give states 1 to 4,
    // packets 40 to 49 give 5, and packet 50 ends it.
    const std::uint64_t state = (tick - *profile.learningSince) / kLearningStatePackets;
    const bool entering = (tick - *profile.learningSince) % kLearningStatePackets == 0;
    const std::uint64_t working = profile.learningFails ? 2 : 4;
    if (state < working)
        return std::int32_t(state + 1);
    if (state == working) {
        if (entering)
            finish(profile, !profile.learningFails);
        return profile.learningFails ? kStateFailed : kStateDone;
    }
    profile.learningSince.reset();
    return 0;
}

}  // namespace protozul
