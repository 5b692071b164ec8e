#pragma once

#include <utility>

namespace device {

// Runs a restoring action when the scope ends, whichever way it ends: the module's operations
// lift states (the poll, limits, read-only flags, the busy panel) that must come back on every
// path out.
template <class Action>
class OnExit {
public:
    explicit OnExit(Action action) : action_(std::move(action)) {}
    ~OnExit() { action_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    Action action_;
};

}  // namespace device
