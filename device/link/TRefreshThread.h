#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "device/link/SingleShotTimer.h"

class ProtocolInstance;
class TZulConnection;

// Kept for the component's published Priority; passes run on the GUI thread, so it is stored
// and reported, nothing more.
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// One subscriber of a command.
struct REFRESH_SUBSCRIBER {
    // Stays the same while the subscription lives, so that a pass can find the subscriber again
    // after a delivery has changed the list.
    std::uint64_t id = 0;
    bool active = true;
    // Empty while nothing was delivered since the subscription began: the subscriber is due.
    std::optional<std::int64_t> lastDelivery;
    int interval = 0;
    QPointer<QObject> target;
};

// One command (command word and element index) with its result buffer, shared by all the
// subscribers that want it.
struct REFRESH_ELEMENT {
    std::uint32_t command = 0;
    int index = -1;
    // `capacity` raw values of 32 bits; a packet keeps its length in the first word and its
    // bytes from the fifth byte on.
    std::vector<std::int32_t> buffer;
    int capacity = 1;
    std::vector<REFRESH_SUBSCRIBER> subscribers;

    std::span<std::uint8_t> bytes();
    REFRESH_SUBSCRIBER* subscriber(const QObject* target);
    REFRESH_SUBSCRIBER* subscriberById(std::uint64_t id);
};

// Keeps subscribed values fresh: a pass reads each command that has a due subscriber once and
// hands the result to its subscribers. Passes run on the GUI thread, woken by a single-shot
// timer that is armed again `SleepTime` after each pass ends and stays idle while disabled.
// Targets are held weakly; a destroyed target's subscription is dropped.
class TRefreshThread {
public:
    // The least pause between passes that a new refresher takes.
    static constexpr int kMinSleepTime = 20;
    // Values (and packet bytes) that one multi-element or packet buffer holds.
    static constexpr int kBufferCapacity = 64;

    TRefreshThread(bool createPaused, int sleepTime, TThreadPriority priority,
                   std::unique_ptr<device::SingleShotTimer> timer);
    ~TRefreshThread();
    TRefreshThread(const TRefreshThread&) = delete;
    TRefreshThread& operator=(const TRefreshThread&) = delete;

    // False for a null target, an interval <= 0 or more elements than a buffer holds. A target
    // already subscribed to the command gets the new interval and is due at once; it keeps its
    // active flag.
    bool AddRefresh(QObject* target, int interval, std::uint32_t command, int index);
    // A command left without subscribers is dropped with its buffer.
    void RemoveRefresh(const QObject* target, std::uint32_t command, int index);
    void SuspendRefresh(const QObject* target, std::uint32_t command, int index);
    void ResumeRefresh(const QObject* target, std::uint32_t command, int index);
    void RemoveAll();

    void SetPaused(bool paused);
    bool Enabled() const { return enabled_; }
    int SleepTime() const { return sleepTime_; }
    void SetSleepTime(int milliseconds) { sleepTime_ = milliseconds; }
    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority priority) { priority_ = priority; }
    // Not owned; a destroyed connection reads as none.
    TZulConnection* Connection() const;
    void SetConnection(TZulConnection* connection);

    // One pass now in which every subscriber is due, suspended ones included.
    void ReloadAll();
    // Drops every subscription and never wakes again.
    void Stop();

    // One pass: nothing unless enabled with a loaded library and an open link.
    void Poll();

    int ElementCount() const { return int(elements_.size()); }
    const REFRESH_ELEMENT* Element(std::uint32_t command, int index) const;

private:
    REFRESH_ELEMENT* find(std::uint32_t command, int index) const;
    bool listed(const REFRESH_ELEMENT& element) const;
    void drop(REFRESH_ELEMENT& element, std::uint64_t subscriberId);
    void setActive(const QObject* target, std::uint32_t command, int index, bool active);
    // The protocol instance a read may use; null once the library was unloaded.
    ProtocolInstance* protocol() const;
    bool ReadElement(ProtocolInstance& protocol, REFRESH_ELEMENT& element);
    // False when a delivery destroyed the thread: the caller must not touch it any more.
    bool pass();
    void wake();
    void arm();

    int sleepTime_;
    QPointer<TZulConnection> connection_;
    std::vector<std::shared_ptr<REFRESH_ELEMENT>> elements_;
    bool enabled_;
    bool reloadAll_ = false;
    bool stopped_ = false;
    TThreadPriority priority_;
    std::uint64_t nextSubscriberId_ = 1;
    std::unique_ptr<device::SingleShotTimer> timer_;
    // Expires with the thread, so that a pass can tell whether a delivery destroyed it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};
