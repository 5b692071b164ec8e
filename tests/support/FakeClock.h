#pragma once

#include <QDateTime>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/system/Clock.h"

namespace testing_support {

// A clock that moves only when the test advances it or the code under test sleeps; installs
// itself while it lives.
class FakeClock final : public platform::Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::int64_t tickCount() const override { return ticks_; }
    QDateTime now() const override { return wall_; }
    void sleep(std::chrono::milliseconds duration) override;

    void advance(std::chrono::milliseconds duration);
    // Sets the wall clock as a user or a time service would; the monotonic count goes on.
    void setNow(QDateTime wall) { wall_ = std::move(wall); }
    // Every sleep the code under test asked for, in order.
    const std::vector<std::chrono::milliseconds>& sleeps() const { return sleeps_; }

private:
    std::int64_t ticks_ = 1'000'000;
    QDateTime wall_;
    std::vector<std::chrono::milliseconds> sleeps_;
    platform::Clock* previous_;
};

}  // namespace testing_support
