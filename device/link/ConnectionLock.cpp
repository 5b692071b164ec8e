/*
 * Counts nested locking of a recursive mutex to publish its holder.
 */
#include "device/link/ConnectionLock.h"

namespace device {

void ConnectionLock::lock() {
    mutex_.lock();
    if (depth_++ == 0)
        owner_.store(std::this_thread::get_id());
}

bool ConnectionLock::try_lock() {
    if (!mutex_.try_lock())
        return false;
    if (depth_++ == 0)
        owner_.store(std::this_thread::get_id());
    return true;
}

void ConnectionLock::unlock() {
    // Cleared before the release, or it could erase the next holder's id.
    if (--depth_ == 0)
        owner_.store(std::thread::id{});
    mutex_.unlock();
}

}  // namespace device
