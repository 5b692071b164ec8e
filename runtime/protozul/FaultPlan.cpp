/*
 * Decides for each transfer whether an injected answer takes the place of the store's. Single
 * faults lie in a map keyed by target, number and direction, while silence_ holds one rule for the
 * whole plan. Each takeFor method asks the silence first, so a transfer it answers does not use up
 * a counted fault.
 */
#include "runtime/protozul/FaultPlan.h"

namespace protozul {

void FaultPlan::failCode(int code, Direction direction, std::optional<int> times,
                         InjectedAnswer answer) {
    add({Target::Code, code, direction}, times, answer);
}

void FaultPlan::failAddress(std::int32_t address, Direction direction, std::optional<int> times,
                            InjectedAnswer answer) {
    add({Target::Address, address, direction}, times, answer);
}

void FaultPlan::failPacket(std::uint8_t code, std::optional<int> times, InjectedAnswer answer) {
    add({Target::Packet, code, Direction::Read}, times, answer);
}

// There is one silence at a time: a new call replaces the earlier one with its count. With
// `passing` 0 the very next transfer in `direction` is answered.
void FaultPlan::failEveryAfter(Direction direction, int passing, InjectedAnswer answer) {
    silence_ = Silence{direction, passing, answer};
}

void FaultPlan::fallSilentAfter(Direction direction, int passing, InjectedAnswer answer) {
    silence_ = Silence{direction, passing, answer, true};
}

std::optional<InjectedAnswer> FaultPlan::takeForCode(int code, Direction direction) {
    if (std::optional<InjectedAnswer> answer = silent(direction))
        return answer;
    return take({Target::Code, code, direction});
}

std::optional<InjectedAnswer> FaultPlan::takeForAddress(std::int32_t address, Direction direction) {
    if (std::optional<InjectedAnswer> answer = silent(direction))
        return answer;
    return take({Target::Address, address, direction});
}

std::optional<InjectedAnswer> FaultPlan::takeForPacket(std::uint8_t code) {
    if (std::optional<InjectedAnswer> answer = silent(Direction::Read))
        return answer;
    return take({Target::Packet, code, Direction::Read});
}

std::optional<InjectedAnswer> FaultPlan::silent(Direction direction) {
    if (!silence_)
        return std::nullopt;
    const bool counted = silence_->direction == direction;
    // With `passing` 2 for reads, two reads bring the count to 0 and the third is answered. Writes
    // in between pass without counting.
    if (silence_->passing > 0) {
        if (counted)
            --silence_->passing;
        return std::nullopt;
    }
    if (!counted && !silence_->bothDirections)
        return std::nullopt;
    return silence_->answer;
}

void FaultPlan::add(Key key, std::optional<int> times, InjectedAnswer answer) {
    // A count of zero or less removes the fault; stored, it would be decremented past 0 and never
    // expire.
    if (times && *times <= 0) {
        faults_.erase(key);
        return;
    }
    faults_[key] = {times, answer};
}

std::optional<InjectedAnswer> FaultPlan::take(const Key& key) {
    auto it = faults_.find(key);
    if (it == faults_.end())
        return std::nullopt;
    // Copied first because the erase below destroys the fault. An empty `remaining` is never
    // counted down.
    const InjectedAnswer answer = it->second.answer;
    if (it->second.remaining && --*it->second.remaining == 0)
        faults_.erase(it);
    return answer;
}

}  // namespace protozul
