/*
 * Moves the wall time and the tick count forward together, so a sleep returns at once and is only
 * recorded.
 */
#include "tests/support/FakeClock.h"

namespace testing_support {

FakeClock::FakeClock(QDateTime start)
    : wall_(std::move(start)), previous_(platform::Seam<platform::Clock>::install(this)) {}

FakeClock::~FakeClock() {
    // Hands the seam back to the clock found at construction, so nested clocks must end in reverse
    // order.
    platform::Seam<platform::Clock>::install(previous_);
}

void FakeClock::sleep(std::chrono::milliseconds duration) {
    sleeps_.push_back(duration);
    advance(duration);
}

void FakeClock::advance(std::chrono::milliseconds duration) {
    ticks_ += duration.count();
    wall_ = wall_.addMSecs(duration.count());
}

}  // namespace testing_support
