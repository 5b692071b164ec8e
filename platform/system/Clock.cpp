/*
 * Reads ticks from the steady clock and the date from the system clock, so setting the system time
 * moves now() but not tickCount().
 */
#include "platform/system/Clock.h"

#include <thread>

namespace platform {

namespace {

class SystemClock final : public Clock {
public:
    std::int64_t tickCount() const override {
        using namespace std::chrono;
        // The cast truncates: 1999 microseconds count as 1 millisecond.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void sleep(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace

Clock& Clock::headless() {
    static SystemClock clock;
    return clock;
}

}  // namespace platform
