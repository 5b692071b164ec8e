/*
 * Drives the refresher against a simulated module and checks when subscribers are due, how they
 * share reads, what their buffers hold and when a pass must leave the library alone. A test
 * subscribes targets with AddRefresh, lets time go by and runs a pass with passAfter, then
 * compares the deliveries with the reads in the library's log. Subscribers with the same command
 * and index share one element, so one successful read serves all of them that are due in that
 * pass. Times given to passAfter add up within a test.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "device/link/protocol/CommandWord.h"
#include "device/values/TZulNumber.h"
#include "device/values/arrays/TZulVector.h"
#include "tests/device/EventRecorder.h"
#include "tests/device/RefresherOnModule.h"

namespace {

using namespace std::chrono_literals;
using protozul::Call;
using protozul::Direction;
using protozul::Operation;

constexpr std::uint32_t kByteCommand = test_module::kByte;
// The element count travels in the command word itself, here 4.
constexpr std::uint32_t kVectorCommand =
    test_module::kVector | protocol::kMultiElementBit | (4u << protocol::kCountShift);
constexpr std::uint8_t kPacketCode = 5;
constexpr std::uint32_t kPacketCommand = kPacketCode | protocol::kPacketBit;

using Bytes = std::vector<std::uint8_t>;
using Deliveries = std::vector<Bytes>;

// Gives the four bytes of a value, low byte first, as deliveries hold them: 0xFFFE becomes FE FF
// 00 00. Going through unsigned makes the shifts work on the plain bit pattern of negative values
// too.
Bytes word(std::int32_t value) {
    const auto bits = std::uint32_t(value);
    return {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
            std::uint8_t(bits >> 24)};
}

using RefresherPass = RefresherOnModule;

struct DueCase {
    // The elapsed time runs from the first pass, which serves the new subscriber, to the second.
    int interval;
    std::chrono::milliseconds elapsed;
    bool due;
};

void PrintTo(const DueCase& c, std::ostream* os) {
    *os << "interval " << c.interval << ", " << c.elapsed.count() << " ms later";
}

class RefresherDueRule : public RefresherOnModule, public testing::WithParamInterface<DueCase> {};

// The comparison is strict: with an interval of 100, a pass after 100 ms delivers nothing and one
// after 101 ms delivers.
TEST_P(RefresherDueRule, ServesASubscriberOnlyWhenMoreThanItsIntervalHasPassed) {
    const DueCase& c = GetParam();
    DeliveryTarget target;
    ASSERT_TRUE(refresher->AddRefresh(&target, c.interval, kByteCommand, -1));
    passAfter(0ms);
    ASSERT_EQ(target.deliveries.size(), 1u) << "a new subscriber is served in the first pass";
    passAfter(c.elapsed);
    EXPECT_EQ(target.deliveries.size(), c.due ? 2u : 1u);
    // A pass with no due subscriber does not read at all, so reads and deliveries rise together.
    EXPECT_EQ(reads().size(), c.due ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Intervals, RefresherDueRule,
                         testing::Values(DueCase{100, 0ms, false}, DueCase{100, 99ms, false},
                                         DueCase{100, 100ms, false}, DueCase{100, 101ms, true},
                                         DueCase{1, 2ms, true}, DueCase{5000, 4999ms, false}));

TEST_F(RefresherPass, SubscribersOfOneCommandShareOneReadAndOneBuffer) {
    DeliveryTarget fast;
    DeliveryTarget slow;
    refresher->AddRefresh(&fast, 100, kByteCommand, -1);
    refresher->AddRefresh(&slow, 500, kByteCommand, -1);
    passAfter(0ms);
    EXPECT_EQ(reads().size(), 1u);
    ASSERT_EQ(fast.deliveries.size(), 1u);
    ASSERT_EQ(slow.deliveries.size(), 1u);
    EXPECT_EQ(fast.deliveries[0], word(0xA7));
    EXPECT_EQ(fast.deliveries[0], slow.deliveries[0]);

    module().setCell(test_module::kByte, 0, 0x11);
    // Only the fast subscriber is due at 101 ms, so the slow one does not get the new value
    // although it was read.
    passAfter(101ms);
    EXPECT_EQ(reads().size(), 2u);
    EXPECT_EQ(fast.deliveries.back(), word(0x11));
    EXPECT_EQ(slow.deliveries.size(), 1u);
    passAfter(300ms);
    // The passes now lie at 0, 101, 401 and 502 ms. The fast subscriber was due in all four, the
    // slow one only at 0 and 502, where both share the fourth read.
    passAfter(101ms);
    EXPECT_EQ(reads().size(), 4u);
    EXPECT_EQ(fast.deliveries.size(), 4u);
    EXPECT_EQ(slow.deliveries.size(), 2u);
}

TEST_F(RefresherPass, AFailedReadIsRetriedByTheNextDueSubscriberAndTheFailedOneStaysDue) {
    DeliveryTarget first;
    DeliveryTarget second;
    refresher->AddRefresh(&first, 100, kByteCommand, -1);
    refresher->AddRefresh(&second, 100, kByteCommand, -1);
    // Only one read fails. It is the first subscriber's; the second then reads again in the same
    // pass and succeeds, which makes two reads but one delivery.
    module().faults().failCode(test_module::kByte, Direction::Read, 1);
    passAfter(0ms);
    EXPECT_EQ(reads().size(), 2u);
    EXPECT_TRUE(first.deliveries.empty());
    EXPECT_EQ(second.deliveries.size(), 1u);

    // After 1 ms the second subscriber is not due, but the first was never served and so gets its
    // value now.
    passAfter(1ms);
    EXPECT_EQ(reads().size(), 3u);
    EXPECT_EQ(first.deliveries.size(), 1u);
    EXPECT_EQ(second.deliveries.size(), 1u);
}

TEST_F(RefresherPass, EveryKindOfTargetCountsAsServed) {
    TZulNumber number(nullptr, test_module::kByte);
    number.setObjectName(QStringLiteral("n"));
    number.loaded();
    DeliveryTarget client;
    QObject other;
    refresher->AddRefresh(&number, 100, kByteCommand, -1);
    refresher->AddRefresh(&client, 100, test_module::kSignedWord | protocol::kWideBit, -1);
    // A high code is sent less 255 with the extended bit set. The target is a plain QObject with
    // nothing to take a value.
    refresher->AddRefresh(&other, 100, (test_module::kHighCode - 255) | protocol::kExtendedCodeBit,
                          -1);
    passAfter(0ms);
    EXPECT_EQ(number.Raw(), 0xA7);
    // The word arrives without sign extension: 0xFFFE stays 65534, where -2 would have filled the
    // upper two bytes as well.
    EXPECT_EQ(client.deliveries, Deliveries{word(0xFFFE)});
    EXPECT_EQ(reads().size(), 3u);

    passAfter(50ms);
    EXPECT_EQ(reads().size(), 3u) << "the plain object was served as well, so it is not due";
}

// A vector takes its elements through its own reads only: a delivery, of its own command even,
// leaves its cache and its clients alone, though the subscription counts as served.
TEST_F(RefresherPass, AVectorTargetIgnoresItsDeliveries) {
    TZulVector vector(nullptr, test_module::kVector);
    vector.setObjectName(QStringLiteral("v"));
    vector.SetArrayDimension(4);
    const double defaults[] = {1, 2, 3, 4};
    vector.SetDefaultValue(4, defaults);
    vector.loaded();
    EventRecorder recorder;
    // Watching starts after loaded(), so the log can hold only what the passes cause.
    recorder.watch(vector);
    refresher->AddRefresh(&vector, 100, kVectorCommand, -1);

    passAfter(0ms);
    passAfter(50ms);

    // A single read over both passes shows that the vector counted as served in the first.
    EXPECT_EQ(reads().size(), 1u);
    EXPECT_EQ(std::vector(vector.RawValues().begin(), vector.RawValues().end()),
              std::vector<std::int32_t>({1, 2, 3, 4}));
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(RefresherPass, BuffersHoldOneValueOrSixtyFourAndPacketsCarryTheirLength) {
    // Index -1 reads the command as a whole, any other index one element. The buffer is 4 bytes
    // for a single value and 64 times 4, or 256, for multi-element commands and packets, whatever
    // count they ask for.
    struct Case {
        std::uint32_t command;
        int index;
        std::size_t bytes;
    } cases[] = {{kByteCommand, -1, 4},
                 {test_module::kVector, 2, 4},
                 {kVectorCommand, -1, 256},
                 {kPacketCommand, -1, 256}};
    // Longer than the 64 bytes a packet read has room for, so the delivery must be cut.
    std::vector<std::uint8_t> packet(100);
    for (std::size_t i = 0; i < packet.size(); ++i)
        packet[i] = std::uint8_t(i + 1);
    module().setPacket(kPacketCode, packet);
    // The refresher is given the targets' addresses, so they are held by pointer and stay put
    // while the vector grows.
    std::vector<std::unique_ptr<DeliveryTarget>> targets;
    for (const Case& c : cases) {
        targets.push_back(std::make_unique<DeliveryTarget>());
        refresher->AddRefresh(targets.back().get(), 100, c.command, c.index);
        ASSERT_NE(refresher->Thread().Element(c.command, c.index), nullptr);
        EXPECT_EQ(refresher->Thread().Element(c.command, c.index)->buffer.size() * 4, c.bytes);
    }
    passAfter(0ms);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        ASSERT_EQ(targets[i]->deliveries.size(), 1u) << i;
        EXPECT_EQ(targets[i]->deliveries[0].size(), cases[i].bytes) << i;
    }
    EXPECT_EQ(targets[1]->deliveries[0], word(12));
    const std::vector<std::uint8_t>& vector = targets[2]->deliveries[0];
    // Element i of the test vector holds 10 + i, so element 3 is 13 and fills bytes 12 to 15.
    EXPECT_EQ(std::vector(vector.begin() + 12, vector.begin() + 16), word(13));
    const std::vector<std::uint8_t>& read = targets[3]->deliveries[0];
    // A packet buffer starts with the length as a 4 byte word, followed by up to 64 data bytes.
    // Here the data fills bytes 4 to 67 and the rest of the 256 stays zero.
    EXPECT_EQ(std::vector(read.begin(), read.begin() + 4), word(64));
    EXPECT_TRUE(std::equal(read.begin() + 4, read.begin() + 68, packet.begin()));
    EXPECT_TRUE(std::all_of(read.begin() + 68, read.end(), [](std::uint8_t b) { return b == 0; }));

    const std::vector<Call> packetReads = library.log().of(Operation::ReadPacket);
    ASSERT_EQ(packetReads.size(), 1u);
    EXPECT_EQ(packetReads[0].cmd, kPacketCommand);
    EXPECT_EQ(packetReads[0].values.size(), 64u) << "the library got a span of 64 bytes";
}

TEST_F(RefresherPass, APacketLengthTheLibraryMisreportsIsKeptWithinTheBuffer) {
    module().setPacket(kPacketCode, std::vector<std::uint8_t>(10, 0x5A));
    DeliveryTarget target;
    refresher->AddRefresh(&target, 20, kPacketCommand, -1);
    // The claimed length is clamped to 0 through 64: 1000 is stored as 64, -5 as 0, and 7 is kept.
    for (auto [claimed, stored] : {std::pair{1000, 64}, {-5, 0}, {7, 7}}) {
        module().claimPacketCount(claimed);
        refresher->ReloadAll();
        const std::vector<std::uint8_t>& read = target.deliveries.back();
        EXPECT_EQ(std::vector(read.begin(), read.begin() + 4), word(stored)) << claimed;
    }
}

TEST_F(RefresherPass, MultiElementSubscriptionsAreLimitedToWhatABufferHolds) {
    DeliveryTarget target;
    const auto command = [](std::uint32_t count) {
        return test_module::kVector | protocol::kMultiElementBit | (count << protocol::kCountShift);
    };
    EXPECT_TRUE(refresher->AddRefresh(&target, 100, command(64), -1));
    EXPECT_FALSE(refresher->AddRefresh(&target, 100, command(65), -1));
    // A refused subscription must leave no element behind. The final count of 1 is the one with 64
    // elements.
    EXPECT_EQ(refresher->Thread().Element(command(65), -1), nullptr);
    EXPECT_FALSE(refresher->AddRefresh(&target, 0, kByteCommand, -1));
    EXPECT_FALSE(refresher->AddRefresh(&target, -5, kByteCommand, -1));
    EXPECT_FALSE(refresher->AddRefresh(nullptr, 100, kByteCommand, -1));
    EXPECT_EQ(refresher->Thread().ElementCount(), 1);
}

TEST_F(RefresherPass, PassesReadWithoutLockAndNeverLoadTheLibrary) {
    DeliveryTarget target;
    refresher->AddRefresh(&target, 100, kByteCommand, -1);
    passAfter(0ms);
    ASSERT_EQ(reads().size(), 1u);
    // Covers all logged calls, not just the reads, so no call the pass makes may hold the
    // connection lock.
    for (const Call& call : library.log().calls())
        EXPECT_FALSE(call.lockHeld) << call.operation;

    connection.UnloadDll();
    // Cleared after unloading, so calls made by the unload itself do not count.
    library.log().clear();
    passAfter(200ms);
    refresher->ReloadAll();
    // The streamed front() is evaluated only if the expectation fails, and then the log has an
    // entry.
    EXPECT_TRUE(library.log().calls().empty()) << library.log().calls().front().operation;
    EXPECT_FALSE(connection.libLoaded());
    EXPECT_EQ(target.deliveries.size(), 1u);
}

TEST_F(RefresherPass, PassesDoNothingWithTheLinkClosedOrWithoutConnection) {
    DeliveryTarget target;
    refresher->AddRefresh(&target, 100, kByteCommand, -1);
    // The two conditions are tested apart: first a closed link with the connection set, then an
    // open link with no connection.
    connection.instance()->CloseLink();
    passAfter(0ms);
    refresher->SetConnection(nullptr);
    connection.instance()->OpenLink();
    passAfter(0ms);
    EXPECT_TRUE(reads().empty());
    EXPECT_TRUE(target.deliveries.empty());

    refresher->SetConnection(&connection);
    passAfter(0ms);
    EXPECT_EQ(target.deliveries.size(), 1u) << "subscriptions outlast idle passes";
}

class PagedRefresherPass : public RefresherOnModule {
protected:
    PagedRefresherPass() : RefresherOnModule(2) {}
};

TEST_F(PagedRefresherPass, ReadsUnpagedWhateverTheProtocolVersion) {
    DeliveryTarget single;
    DeliveryTarget element;
    refresher->AddRefresh(&single, 100, kByteCommand, -1);
    refresher->AddRefresh(&element, 100, test_module::kVector, 1);
    passAfter(0ms);
    const std::vector<Call> done = reads();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].operation, Operation::ReadSingle);
    // A subscription with an index is read through ReadElement, one with -1 through ReadSingle.
    EXPECT_EQ(done[1].operation, Operation::ReadElement);
    EXPECT_FALSE(done[0].paged);
    EXPECT_FALSE(done[1].paged);
    EXPECT_EQ(element.deliveries, Deliveries{word(11)});
    // The pass must not even ask for the protocol version, so its choice of read cannot depend on
    // it.
    EXPECT_TRUE(library.log().of(Operation::GetProtocolVersion).empty());
}

}  // namespace
