/*
 * Tracks clients through weak references to a small shared cell that holds the client's address.
 * The client owns the cell, so the references expire once it is gone; add, remove and deliver drop
 * expired entries as they go, while contains and count merely pass over them.
 */
#include "platform/system/DataClient.h"

#include <algorithm>

namespace platform {

namespace {

bool refersTo(const std::weak_ptr<DataClient*>& entry, const DataClient& client) {
    const auto alive = entry.lock();
    return alive && *alive == &client;
}

}  // namespace

DataClient::DataClient() : self_(std::make_shared<DataClient*>(this)) {}

// Delegates to the default constructor so that the copy gets a cell with its own address; with the
// source's cell, a list would take one for the other.
DataClient::DataClient(const DataClient&) : DataClient() {}

DataClient::~DataClient() = default;

void DataClient::dataAvailable(std::span<const std::uint8_t>) {}

void DataClientList::prune() {
    std::erase_if(clients_, [](const std::weak_ptr<DataClient*>& c) { return c.expired(); });
}

void DataClientList::add(DataClient& client) {
    prune();
    if (!contains(client))
        clients_.push_back(client.self_);
}

void DataClientList::remove(const DataClient& client) {
    std::erase_if(clients_, [&client](const std::weak_ptr<DataClient*>& c) {
        return c.expired() || refersTo(c, client);
    });
}

bool DataClientList::contains(const DataClient& client) const {
    return std::any_of(
        clients_.begin(), clients_.end(),
        [&client](const std::weak_ptr<DataClient*>& c) { return refersTo(c, client); });
}

int DataClientList::count() const {
    return int(std::count_if(clients_.begin(), clients_.end(),
                             [](const std::weak_ptr<DataClient*>& c) { return !c.expired(); }));
}

void DataClientList::deliver(int message, quintptr wParam, qint64 lParam) {
    prune();
    // Walks a copy, because a handler may add or remove clients, which would invalidate iterators
    // into clients_.
    const std::vector<std::weak_ptr<DataClient*>> snapshot = clients_;
    for (const auto& entry : snapshot) {
        const auto alive = entry.lock();
        if (!alive || !contains(**alive))
            continue;
        (*alive)->dataMessage(message, wParam, lParam);
    }
}

}  // namespace platform
