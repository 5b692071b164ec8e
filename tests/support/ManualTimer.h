#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "device/link/SingleShotTimer.h"

// A single-shot timer that fires only when the test says so, and remembers how it was armed.
class ManualTimer final : public device::SingleShotTimer {
public:
    void setTimeout(Timeout handler) override { handler_ = std::move(handler); }
    void start(std::chrono::milliseconds interval) override {
        pending_ = interval;
        starts.push_back(interval);
    }
    void stop() override { pending_.reset(); }
    bool isActive() const override { return pending_.has_value(); }

    // What a shot would do now: the timer is no longer armed, then the handler runs.
    void fire() {
        pending_.reset();
        if (handler_)
            handler_();
    }
    std::optional<std::chrono::milliseconds> pending() const { return pending_; }

    // Every interval the timer was armed with, in order.
    std::vector<std::chrono::milliseconds> starts;

private:
    Timeout handler_;
    std::optional<std::chrono::milliseconds> pending_;
};
