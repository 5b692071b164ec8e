/*
 * Checks how DataClientList delivers a message to its clients, above all when the list changes
 * while a delivery is running. The Recorder clients of a test write to one shared log, so the
 * order of its entries is the order of the calls. A client's onMessage action removes, adds or
 * destroys clients in the middle of a delivery.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/DataClient.h"

namespace {

using platform::DataClient;
using platform::DataClientList;

// Records what it hears into a log shared by all clients of a test, and runs an optional
// action while handling a message.
class Recorder : public DataClient {
public:
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    void dataMessage(int message, quintptr wParam, qint64 lParam) override {
        // An entry reads name:message,wParam,lParam in decimal, and is written before the action
        // runs, so a client that removes itself is still logged.
        log_.push_back(name_ + ":" + std::to_string(message) + "," + std::to_string(wParam) + "," +
                       std::to_string(lParam));
        if (onMessage)
            onMessage();
    }

    std::function<void()> onMessage;

private:
    std::string name_;
    // Held by reference, so the log must outlive its recorders; the tests declare it first.
    std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

TEST(DataClientList, DeliversInRegistrationOrderOnceEach) {
    Log log;
    Recorder a("a", log), b("b", log);
    DataClientList list;
    list.add(a);
    list.add(b);
    // Adding a client twice has no effect: it keeps its first place and hears the message once.
    list.add(a);
    list.deliver(0x8173, 7, 3);
    // 0x8173 is 33139 in decimal.
    EXPECT_EQ(log, (Log{"a:33139,7,3", "b:33139,7,3"}));
    EXPECT_EQ(list.count(), 2);
}

TEST(DataClientList, RemovedClientHearsNothing) {
    Log log;
    Recorder a("a", log), b("b", log);
    DataClientList list;
    list.add(a);
    list.add(b);
    list.remove(a);
    list.deliver(1, 0, 0);
    EXPECT_EQ(log, Log{"b:1,0,0"});
    EXPECT_FALSE(list.contains(a));
}

TEST(DataClientList, ClientDestroyedWithoutRemovalIsSkippedAndPruned) {
    Log log;
    Recorder b("b", log);
    DataClientList list;
    {
        Recorder a("a", log);
        list.add(a);
        list.add(b);
    }
    // Client a was destroyed while still on the list; delivery has to pass over its entry, and the
    // count then drops from 2 to 1.
    list.deliver(1, 0, 0);
    EXPECT_EQ(log, Log{"b:1,0,0"});
    EXPECT_EQ(list.count(), 1);
}

TEST(DataClientList, ClientRemovingItselfDoesNotMakeItsNeighbourMissTheMessage) {
    Log log;
    Recorder a("a", log), b("b", log), c("c", log);
    DataClientList list;
    for (Recorder* r : {&a, &b, &c})
        list.add(*r);
    a.onMessage = [&] { list.remove(a); };
    // If the removal of a shifted the list under the running loop, b would move into the place
    // just handled and miss message 1.
    list.deliver(1, 0, 0);
    list.deliver(2, 0, 0);
    EXPECT_EQ(log, (Log{"a:1,0,0", "b:1,0,0", "c:1,0,0", "b:2,0,0", "c:2,0,0"}));
}

TEST(DataClientList, ChangesDuringDeliveryTakeEffectForTheRightMessage) {
    Log log;
    Recorder a("a", log), b("b", log), late("late", log);
    DataClientList list;
    list.add(a);
    list.add(b);
    // a drops its neighbour and brings in a newcomer: b hears nothing more at once, the
    // newcomer only from the next message on.
    a.onMessage = [&] {
        list.remove(b);
        list.add(late);
        a.onMessage = nullptr;
    };
    list.deliver(1, 0, 0);
    list.deliver(2, 0, 0);
    EXPECT_EQ(log, (Log{"a:1,0,0", "a:2,0,0", "late:2,0,0"}));
}

TEST(DataClientList, ClientDestroyedDuringDeliveryIsNotCalled) {
    Log log;
    Recorder a("a", log);
    auto doomed = std::make_unique<Recorder>("doomed", log);
    DataClientList list;
    list.add(a);
    list.add(*doomed);
    // doomed is on the list behind a, so it is destroyed after the delivery has begun but before
    // its turn.
    a.onMessage = [&] { doomed.reset(); };
    list.deliver(1, 0, 0);
    EXPECT_EQ(log, Log{"a:1,0,0"});
}

TEST(DataClientList, CopyOfAClientIsNotRegistered) {
    Log log;
    Recorder a("a", log);
    DataClientList list;
    list.add(a);
    // The copy takes over the name and the log, so if it were registered too, a second "a:1,0,0"
    // would appear.
    Recorder copy = a;
    EXPECT_FALSE(list.contains(copy));
    list.deliver(1, 0, 0);
    EXPECT_EQ(log, Log{"a:1,0,0"});
}

}  // namespace
