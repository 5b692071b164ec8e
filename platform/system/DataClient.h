#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// A receiver of the data-change notices of device values (WM_DATACHANGED, WM_COMERROR, ...).
// Notices are synchronous calls: the client has handled one before the sender goes on.
class DataClient {
public:
    DataClient();
    // A copy is another client: it is in no list and its lifetime is its own.
    DataClient(const DataClient&);
    DataClient& operator=(const DataClient&) { return *this; }
    virtual ~DataClient();

    virtual void dataMessage(int message, quintptr wParam, qint64 lParam) = 0;
    // WM_DATAAVAILABLE: the raw buffer the background refresher has just read for this client.
    // The bytes live only for the call. Clients that take no deliveries keep the default, which
    // ignores them.
    virtual void dataAvailable(std::span<const std::uint8_t> buffer);

private:
    friend class DataClientList;
    // Lists hold weak references to this; they expire when the client is destroyed, so a
    // client that forgets to unregister is skipped instead of called after its end.
    std::shared_ptr<DataClient*> self_;
};

// The clients of one sender, in the order they registered, each at most once.
class DataClientList {
public:
    // Adding a client already present changes nothing.
    void add(DataClient& client);
    void remove(const DataClient& client);
    bool contains(const DataClient& client) const;
    // Live clients only.
    int count() const;

    // Calls every client with the message. The walk goes over the clients registered when it
    // starts and asks before each call whether the client is still registered: one removed
    // (or destroyed) meanwhile hears nothing more, one added meanwhile first hears the next
    // message, and its neighbours are never skipped.
    void deliver(int message, quintptr wParam, qint64 lParam);

private:
    void prune();

    std::vector<std::weak_ptr<DataClient*>> clients_;
};

}  // namespace platform
