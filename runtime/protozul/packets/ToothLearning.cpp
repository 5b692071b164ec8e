/*
 * Steps a tooth learning along by packet tick, with the start tick in the profile and the request
 * bit in the module's command entry as its state. learningState turns elapsed packets into a state
 * number and calls finish() once, on the first packet of the end state, so ticks must arrive one
 * by one. After that the request bit alone decides between showing the end, going idle and
 * starting over.
 */
#include "runtime/protozul/packets/ToothLearning.h"

#include <vector>

#include "runtime/protozul/parameters/DictionaryProfile.h"

namespace protozul {

namespace {

constexpr std::int32_t kLearningRequested = 0x80;
constexpr std::int32_t kStateDone = 5;
constexpr std::int32_t kStateFailed = 6;

std::int32_t command(const Profile& profile) {
    const auto value = entryValues(profile, "ImpostaApprendimento");
    return value && !value->empty() ? (*value)[0] : 0;
}

// The edge periods are half the tooth periods: 250 for a plain tooth and 750 for the gap. A failed
// learning leaves both tables alone and just drops the request.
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
    if (profile.learningSince) {
        const std::uint64_t elapsed = tick - *profile.learningSince;
        const std::uint64_t state = elapsed / kLearningStatePackets;
        const std::uint64_t working = profile.learningFails ? 2 : 4;
        if (state < working)
            return std::int32_t(state + 1);
        const std::int32_t end = profile.learningFails ? kStateFailed : kStateDone;
        // For a success begun at tick 100 this is tick 140. The request has to be cleared here, or
        // the next packet would take it for a new one.
        if (state == working && elapsed % kLearningStatePackets == 0) {
            finish(profile, !profile.learningFails);
            return end;
        }
        // The end cleared the request: one set again while the end shows is a new learning, and
        // must be answered from its first state, or the caller takes the old end for its own.
        const bool requested = command(profile) & kLearningRequested;
        if (state == working && !requested)
            return end;
        profile.learningSince.reset();
        if (!requested)
            return 0;
    } else if (!(command(profile) & kLearningRequested)) {
        return idle;
    }
    // A first request and a repeated one both arrive here; the start tick itself already counts as
    // the first packet of state 1.
    profile.learningSince = tick;
    return 1;
}

}  // namespace protozul
