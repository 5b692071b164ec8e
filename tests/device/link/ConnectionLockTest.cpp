/*
 * Checks that the connection lock can be taken again by the thread that holds it, and that it
 * refuses other threads until the outermost hold ends.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "device/link/ConnectionLock.h"

namespace {

bool takenFromAnotherThread(device::ConnectionLock& lock) {
    bool taken = false;
    std::thread([&] {
        taken = lock.try_lock();
        // A successful try is undone on the thread that made it, so probing leaves the lock free.
        if (taken)
            lock.unlock();
    }).join();
    return taken;
}

TEST(ConnectionLockTest, TryLockFailsOnlyWhileAnotherThreadHoldsIt) {
    device::ConnectionLock lock;
    EXPECT_TRUE(takenFromAnotherThread(lock));
    {
        std::lock_guard held(lock);
        ASSERT_TRUE(lock.try_lock());
        EXPECT_TRUE(lock.isHeldByCurrentThread());
        // Ends only the inner hold; the guard still keeps the lock.
        lock.unlock();
        EXPECT_TRUE(lock.isHeldByCurrentThread());
        EXPECT_FALSE(takenFromAnotherThread(lock));
    }
    EXPECT_FALSE(lock.isHeldByCurrentThread());
    EXPECT_TRUE(takenFromAnotherThread(lock));
}

}  // namespace
