#pragma once

#include <QDateTime>
#include <chrono>
#include <cstdint>

#include "platform/Seam.h"

namespace platform {

// Time as the program sees it. Tests install a fake clock that only moves when told to, so
// nothing waits for real time.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic 64-bit counter; only differences mean something.
    virtual std::int64_t tickCount() const = 0;
    // The wall clock, in local time.
    virtual QDateTime now() const = 0;
    virtual void sleep(std::chrono::milliseconds duration) = 0;

    // The system's clocks.
    static Clock& headless();
};

inline Clock& currentClock() {
    return Seam<Clock>::get();
}

}  // namespace platform
