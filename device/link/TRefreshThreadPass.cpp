#include <algorithm>
#include <bit>

#include "device/link/TRefreshThread.h"
#include "device/link/ZulConnection.h"
#include "device/link/protocol/CommandWord.h"
#include "device/values/TZulSerialData.h"
#include "platform/system/Clock.h"
#include "platform/system/DataClient.h"

// Subscribers read their buffers as little-endian values and lengths.
static_assert(std::endian::native == std::endian::little);

namespace {

bool isDue(const REFRESH_SUBSCRIBER& subscriber, std::int64_t now) {
    return !subscriber.lastDelivery || now - *subscriber.lastDelivery > subscriber.interval;
}

void deliver(QObject* target, std::span<const std::uint8_t> buffer) {
    if (auto* data = qobject_cast<TZulSerialData*>(target))
        data->UpdateData(buffer);
    else if (auto* client = dynamic_cast<platform::DataClient*>(target))
        client->dataAvailable(buffer);
}

}  // namespace

ProtocolInstance* TRefreshThread::protocol() const {
    if (!connection_ || !connection_->libLoaded())
        return nullptr;
    return connection_->instance();
}

void TRefreshThread::ReloadAll() {
    // A pass started from a delivery of another pass puts back the outer one's flag.
    const bool outer = reloadAll_;
    reloadAll_ = true;
    if (pass())
        reloadAll_ = outer;
}

void TRefreshThread::Poll() {
    pass();
}

bool TRefreshThread::pass() {
    if (!enabled_)
        return true;
    ProtocolInstance* link = protocol();
    if (!link || !link->IsLinkOpen())
        return true;
    const bool reloadAll = reloadAll_;
    const std::int64_t now = platform::currentClock().tickCount();

    // Deliveries run handlers that may subscribe, unsubscribe, destroy targets, start a pass
    // of their own or destroy the refresher. The walk holds the elements it visits, finds each
    // subscriber again by its identity after every delivery and ends once the thread is gone.
    const std::weak_ptr<const bool> alive = alive_;
    const auto elements = elements_;
    for (const auto& element : elements) {
        std::vector<std::uint64_t> ids;
        for (const REFRESH_SUBSCRIBER& subscriber : element->subscribers)
            ids.push_back(subscriber.id);
        bool read = false;
        for (std::uint64_t id : ids) {
            if (!listed(*element))
                break;
            REFRESH_SUBSCRIBER* subscriber = element->subscriberById(id);
            if (!subscriber)
                continue;
            if (!subscriber->target) {
                drop(*element, id);
                continue;
            }
            if (!reloadAll && (!subscriber->active || !isDue(*subscriber, now)))
                continue;
            if (!read) {
                ProtocolInstance* reader = protocol();
                read = reader && ReadElement(*reader, *element);
                // The library's port hooks ran meanwhile; they may have changed the list.
                if (alive.expired())
                    return false;
                subscriber = element->subscriberById(id);
                if (!read || !subscriber)
                    continue;
            }
            subscriber->lastDelivery = now;
            const QPointer<QObject> target = subscriber->target;
            deliver(target, element->bytes());
            if (alive.expired())
                return false;
        }
    }
    return true;
}

bool TRefreshThread::ReadElement(ProtocolInstance& link, REFRESH_ELEMENT& element) {
    if (element.command & protocol::kPacketBit) {
        std::int32_t& length = element.buffer.front();
        length = kBufferCapacity;
        const std::span<std::uint8_t> packet =
            element.bytes().subspan(sizeof(std::int32_t), std::size_t(kBufferCapacity));
        const bool ok = link.ReadPacket(element.command, packet, length);
        length = std::clamp(length, 0, kBufferCapacity);
        return ok;
    }
    if (element.index >= 0)
        return link.ReadElement(element.command, element.buffer, element.index);
    return link.ReadSingle(element.command, element.buffer);
}
