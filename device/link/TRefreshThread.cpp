/*
 * Manages the list of refreshed commands, their subscribers and the timer that starts the passes.
 * Elements are found by command word and index, created by the first subscription and dropped with
 * the last. Each wake runs a pass and arms the single-shot timer again only afterwards, so the
 * pause is counted from the end of the pass; SetPaused and Stop break that chain. Deliveries
 * inside a pass can call back into these methods, so subscribers are identified by id and elements
 * are held by shared pointers.
 */
#include "device/link/TRefreshThread.h"

#include <algorithm>

#include "device/link/ZulConnection.h"
#include "device/link/protocol/CommandWord.h"

std::span<std::uint8_t> REFRESH_ELEMENT::bytes() {
    // The same memory seen as raw bytes: 64 values give 256 bytes, one value gives 4.
    return {reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size() * sizeof(std::int32_t)};
}

REFRESH_SUBSCRIBER* REFRESH_ELEMENT::subscriber(const QObject* target) {
    auto it = std::find_if(subscribers.begin(), subscribers.end(),
                           [target](const REFRESH_SUBSCRIBER& s) { return s.target == target; });
    return it == subscribers.end() ? nullptr : &*it;
}

REFRESH_SUBSCRIBER* REFRESH_ELEMENT::subscriberById(std::uint64_t id) {
    auto it = std::find_if(subscribers.begin(), subscribers.end(),
                           [id](const REFRESH_SUBSCRIBER& s) { return s.id == id; });
    return it == subscribers.end() ? nullptr : &*it;
}

TRefreshThread::TRefreshThread(bool createPaused, int sleepTime, TThreadPriority priority,
                               std::unique_ptr<device::SingleShotTimer> timer)
    : sleepTime_(std::max(sleepTime, kMinSleepTime)),
      enabled_(!createPaused),
      priority_(priority),
      timer_(timer ? std::move(timer) : device::SingleShotTimer::qt()) {
    timer_->setTimeout([this] { wake(); });
    if (enabled_)
        arm();
}

TRefreshThread::~TRefreshThread() {
    Stop();
}

REFRESH_ELEMENT* TRefreshThread::find(std::uint32_t command, int index) const {
    auto it = std::find_if(elements_.begin(), elements_.end(), [&](const auto& element) {
        return element->command == command && element->index == index;
    });
    return it == elements_.end() ? nullptr : it->get();
}

const REFRESH_ELEMENT* TRefreshThread::Element(std::uint32_t command, int index) const {
    return find(command, index);
}

bool TRefreshThread::listed(const REFRESH_ELEMENT& element) const {
    // Comparing addresses is enough: a pass keeps its elements alive, so no new element can take
    // the address of one it visits.
    return std::any_of(elements_.begin(), elements_.end(),
                       [&element](const auto& e) { return e.get() == &element; });
}

bool TRefreshThread::AddRefresh(QObject* target, int interval, std::uint32_t command, int index) {
    // A count of 64 is still accepted and 65 is refused, before any element is created.
    if (!target || interval <= 0 || protocol::countField(command) > kBufferCapacity)
        return false;
    REFRESH_ELEMENT* element = find(command, index);
    if (!element) {
        auto created = std::make_shared<REFRESH_ELEMENT>();
        created->command = command;
        created->index = index;
        // A wide buffer of 64 words takes 256 bytes, room for a packet's length word and its 64
        // bytes.
        const bool wide = command & (protocol::kMultiElementBit | protocol::kPacketBit);
        created->capacity = wide ? kBufferCapacity : 1;
        created->buffer.assign(std::size_t(created->capacity), 0);
        element = created.get();
        elements_.push_back(std::move(created));
    }
    if (REFRESH_SUBSCRIBER* known = element->subscriber(target)) {
        known->interval = interval;
        known->lastDelivery.reset();
    } else {
        element->subscribers.push_back({nextSubscriberId_++, true, std::nullopt, interval, target});
    }
    return true;
}

void TRefreshThread::drop(REFRESH_ELEMENT& element, std::uint64_t subscriberId) {
    std::erase_if(element.subscribers,
                  [subscriberId](const REFRESH_SUBSCRIBER& s) { return s.id == subscriberId; });
    // Ends the element's life unless a running pass still holds it, so the caller must not use the
    // reference afterwards.
    if (element.subscribers.empty())
        std::erase_if(elements_, [&element](const auto& e) { return e.get() == &element; });
}

void TRefreshThread::RemoveRefresh(const QObject* target, std::uint32_t command, int index) {
    REFRESH_ELEMENT* element = find(command, index);
    if (!element || !target)
        return;
    if (REFRESH_SUBSCRIBER* subscriber = element->subscriber(target))
        drop(*element, subscriber->id);
}

void TRefreshThread::setActive(const QObject* target, std::uint32_t command, int index,
                               bool active) {
    REFRESH_ELEMENT* element = find(command, index);
    if (!element || !target)
        return;
    if (REFRESH_SUBSCRIBER* subscriber = element->subscriber(target))
        subscriber->active = active;
}

void TRefreshThread::SuspendRefresh(const QObject* target, std::uint32_t command, int index) {
    setActive(target, command, index, false);
}

void TRefreshThread::ResumeRefresh(const QObject* target, std::uint32_t command, int index) {
    setActive(target, command, index, true);
}

void TRefreshThread::RemoveAll() {
    elements_.clear();
}

TZulConnection* TRefreshThread::Connection() const {
    return connection_;
}

void TRefreshThread::SetConnection(TZulConnection* connection) {
    connection_ = connection;
}

void TRefreshThread::SetPaused(bool paused) {
    enabled_ = !paused;
    // A shot already pending is kept; arming again would push the next pass back by a full sleep
    // time.
    if (paused)
        timer_->stop();
    else if (!timer_->isActive())
        arm();
}

void TRefreshThread::Stop() {
    RemoveAll();
    // Keeps a later SetPaused(false) from arming the timer again.
    stopped_ = true;
    timer_->stop();
}

void TRefreshThread::arm() {
    if (!stopped_)
        timer_->start(std::chrono::milliseconds(sleepTime_));
}

void TRefreshThread::wake() {
    if (!enabled_)
        return;
    // The order matters: when pass returns false this object is gone, and the short circuit keeps
    // enabled_ from being read. Otherwise the flag is checked again, since a delivery may have
    // paused the refresher.
    if (pass() && enabled_)
        arm();
}
