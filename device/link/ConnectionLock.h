#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace device {

// The lock that serialises every use of the protocol instance. Re-entrant, because a conversion
// inside the status poll's lock can read a coefficient source, which takes it again. It knows
// its holder, so code and tests can ask whether the calling thread is inside it.
class ConnectionLock {
public:
    void lock();
    // Takes the lock only when no other thread holds it.
    bool try_lock();
    void unlock();
    bool isHeldByCurrentThread() const { return owner_.load() == std::this_thread::get_id(); }

private:
    std::recursive_mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;
};

}  // namespace device
