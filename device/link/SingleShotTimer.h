#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace device {

// A timer that fires once, on the GUI thread, some time after it was started. Code that wakes
// itself up takes one from outside, so that tests can fire it by hand instead of waiting.
class SingleShotTimer {
public:
    using Timeout = std::function<void()>;

    virtual ~SingleShotTimer() = default;

    // Replaces the handler called when the timer fires.
    virtual void setTimeout(Timeout handler) = 0;
    // Arms the timer `interval` from now; a pending shot is replaced.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // The timer of the Qt event loop of the calling thread.
    static std::unique_ptr<SingleShotTimer> qt();
};

}  // namespace device
