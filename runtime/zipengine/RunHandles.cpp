/*
 * Keeps one process-wide, mutex-guarded table from handle number to abort flag. A run's
 * constructor adds its number and its destructor removes it; in between any thread may set the
 * flag that the run polls.
 */
#include "runtime/zipengine/RunHandles.h"

#include <map>
#include <mutex>

namespace zipengine {

namespace {

struct Table {
    std::mutex mutex;
    std::map<std::int32_t, bool> aborted;
    std::int32_t last = 0;
};

Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

RunHandle::RunHandle() {
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    // After INT32_MAX the numbering restarts at 1, so the loop steps over numbers still held by
    // live runs.
    do {
        t.last = t.last == INT32_MAX ? 1 : t.last + 1;
    } while (t.aborted.count(t.last) != 0);
    value_ = t.last;
    t.aborted[value_] = false;
}

RunHandle::~RunHandle() {
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    t.aborted.erase(value_);
}

bool RunHandle::abortRequested() const {
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    return t.aborted[value_];
}

bool requestAbort(std::int32_t handle) {
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    const auto found = t.aborted.find(handle);
    if (found == t.aborted.end())
        return false;
    found->second = true;
    return true;
}

}  // namespace zipengine
