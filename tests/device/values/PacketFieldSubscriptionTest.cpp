/*
 * Checks how a TZulPacketData field keeps its subscription in a TDataRefresher in step with its
 * own settings. The field stores the active flag and the interval itself and passes them on when
 * it joins a refresher, changes its code or moves to another one. An inactive field stays
 * subscribed but suspended, so subscribed and active are two separate states. The last tests
 * destroy one side while the other lives on, which must leave neither a pointer nor a record
 * behind.
 */
#include <gtest/gtest.h>

#include "device/link/protocol/CommandWord.h"
#include "device/values/TZulPacketData.h"
#include "tests/device/RefresherOnModule.h"

namespace {

using namespace std::chrono_literals;
using protozul::Call;
using protozul::Operation;

constexpr std::uint8_t kCode = 0x10;
// The packet bit keeps a packet element apart from a plain value with the same code.
constexpr std::uint32_t kKey = kCode | protocol::kPacketBit;

class PacketSubscription : public RefresherOnModule {
protected:
    void SetUp() override {
        RefresherOnModule::SetUp();
        module().setPacket(kCode, std::vector<std::uint8_t>(4));
    }

    // The field's subscriber record, or null when it has none under its key.
    const REFRESH_SUBSCRIBER* subscription(const TDataRefresher& r, const TZulPacketData& p) {
        const REFRESH_ELEMENT* element = r.Thread().Element(kKey, -1);
        if (!element)
            return nullptr;
        // Taken by reference, since the address handed out must be that of the stored record and
        // not of a copy in the loop.
        for (const REFRESH_SUBSCRIBER& s : element->subscribers) {
            if (s.target == &p)
                return &s;
        }
        return nullptr;
    }
    // Look the record up anew after each setter: subscribing again can replace it and leave an
    // older pointer dangling.
    const REFRESH_SUBSCRIBER* subscription() { return subscription(*refresher, field); }

    TZulPacketData field{nullptr, kCode};
};

TEST_F(PacketSubscription, ATaggedSubscriptionDecodesThroughTheRefresher) {
    std::vector<std::uint8_t> bytes(64);
    // Low byte first: 2A at offset 10 and 01 at offset 11 make 0x012A.
    bytes[10] = 0x2A;
    bytes[11] = 0x01;
    module().setPacket(kCode, bytes);
    field.SetDataLength(2);
    field.SetOffset(10);
    field.loaded();
    field.SetDataRefresher(refresher.get());
    field.SetActive(true);
    passAfter(0ms);
    EXPECT_EQ(field.Raw(), 0x012A);
    const std::vector<Call> packetReads = library.log().of(Operation::ReadPacket);
    ASSERT_EQ(packetReads.size(), 1u);
    EXPECT_EQ(packetReads[0].cmd, kKey);
    EXPECT_TRUE(library.log().of(Operation::ReadSingle).empty());
    EXPECT_EQ(field.CommandWord(), kCode) << "the field's own command word stays as it was";
}

TEST_F(PacketSubscription, AnInactiveFieldSubscribesSuspendedAndActivatingResumesIt) {
    field.SetActive(true);
    EXPECT_TRUE(field.Active());
    EXPECT_FALSE(field.Subscribed()) << "without a refresher the flag is only stored";
    field.SetActive(false);

    field.SetDataRefresher(refresher.get());
    ASSERT_NE(subscription(), nullptr);
    EXPECT_TRUE(field.Subscribed());
    EXPECT_FALSE(subscription()->active);
    EXPECT_EQ(subscription()->interval, 1000);

    field.SetActive(true);
    EXPECT_TRUE(subscription()->active);
    field.SetActive(false);
    EXPECT_FALSE(subscription()->active);
    // Suspending and resuming change the existing record and add no second element.
    EXPECT_EQ(refresher->Thread().ElementCount(), 1);
}

TEST_F(PacketSubscription, ANewIntervalOfAtLeast20IsTakenAndMakesTheFieldDue) {
    field.SetDataRefresher(refresher.get());
    field.SetActive(true);
    // A delivery must have taken place, otherwise the empty lastDelivery further down would prove
    // nothing.
    passAfter(0ms);
    ASSERT_TRUE(subscription()->lastDelivery.has_value());
    field.SetActive(false);

    field.SetTimeInterval(19);
    EXPECT_EQ(field.TimeInterval(), 1000);
    EXPECT_TRUE(subscription()->lastDelivery.has_value());
    field.SetTimeInterval(20);
    EXPECT_EQ(field.TimeInterval(), 20);
    EXPECT_EQ(subscription()->interval, 20);
    EXPECT_FALSE(subscription()->lastDelivery.has_value());
    EXPECT_FALSE(subscription()->active) << "a suspended field stays suspended";
}

TEST_F(PacketSubscription, ANewCodeSubscribesAgainUnderTheSameKeySuspendedUnlessActive) {
    field.SetDataRefresher(refresher.get());
    field.SetSerialCode(-1);
    EXPECT_EQ(field.SerialCode(), kCode);
    field.SetSerialCode(0x22);
    EXPECT_EQ(field.SerialCode(), 0x22);
    // The command word keeps the code given at construction, and the key with it: the record is
    // still found under kKey, not under one made from 0x22.
    EXPECT_EQ(field.CommandWord(), kCode);
    ASSERT_NE(subscription(), nullptr);
    EXPECT_FALSE(subscription()->active);

    field.SetActive(true);
    // The pass fills lastDelivery, so its absence after the next change of code shows that the
    // subscription was made anew.
    passAfter(0ms);
    field.SetSerialCode(0x23);
    ASSERT_NE(subscription(), nullptr);
    EXPECT_TRUE(subscription()->active);
    EXPECT_FALSE(subscription()->lastDelivery.has_value());
    EXPECT_EQ(refresher->Thread().ElementCount(), 1);
}

TEST_F(PacketSubscription, MovingToAnotherRefresherMovesTheSubscription) {
    TDataRefresher other(nullptr, std::make_unique<ManualTimer>());
    // Set while there is no refresher yet, to show that the interval is kept in the field and
    // survives both the first subscription and the move.
    field.SetTimeInterval(250);
    field.SetDataRefresher(refresher.get());
    field.SetActive(true);
    field.SetDataRefresher(&other);
    EXPECT_EQ(refresher->Thread().ElementCount(), 0);
    ASSERT_NE(subscription(other, field), nullptr);
    EXPECT_EQ(subscription(other, field)->interval, 250);
    EXPECT_TRUE(subscription(other, field)->active);
    field.SetDataRefresher(nullptr);
    EXPECT_EQ(other.Thread().ElementCount(), 0);
    EXPECT_FALSE(field.Subscribed());
}

TEST_F(PacketSubscription, ADestroyedRefresherLeavesTheFieldInactiveAndUnsubscribed) {
    auto transient = std::make_unique<TDataRefresher>(nullptr, std::make_unique<ManualTimer>());
    field.SetDataRefresher(transient.get());
    field.SetActive(true);
    transient.reset();
    EXPECT_EQ(field.DataRefresher(), nullptr);
    EXPECT_FALSE(field.Active());
    EXPECT_FALSE(field.Subscribed());
    // Reload goes through the refresher, so it can only answer here if the field has dropped its
    // pointer.
    EXPECT_FALSE(field.Reload());
}

TEST_F(PacketSubscription, ADestroyedFieldLeavesNoSubscriptionBehind) {
    auto transient = std::make_unique<TZulPacketData>(nullptr, kCode);
    transient->SetDataRefresher(refresher.get());
    ASSERT_EQ(refresher->Thread().ElementCount(), 1);
    // The refresher outlives this field; a record left behind would hold a target that no longer
    // exists.
    transient.reset();
    EXPECT_EQ(refresher->Thread().ElementCount(), 0);
}

}  // namespace
