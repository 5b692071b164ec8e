#pragma once

#include <cstdint>

// The handles of the runs in progress in this process, so that an abort from any thread reaches
// the run it names and no other.
namespace zipengine {

class RunHandle {
public:
    RunHandle();  // a fresh, registered handle
    ~RunHandle();
    RunHandle(const RunHandle&) = delete;
    RunHandle& operator=(const RunHandle&) = delete;

    std::int32_t value() const { return value_; }
    bool abortRequested() const;

private:
    std::int32_t value_;
};

// Flags the run with `handle`; false when no such run is in progress.
bool requestAbort(std::int32_t handle);

}  // namespace zipengine
