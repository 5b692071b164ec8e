/*
 * Checks how a TDataRefresher polls device values for its subscribers: when a pass is armed, whom
 * it serves, and how far a delivery may change the refresher while that pass is still running. A
 * test subscribes DeliveryTarget objects with AddRefresh, runs a pass through passAfter, ReloadAll
 * or the manual timer, then counts deliveries at the targets and reads from the device.
 * Subscriptions are grouped into elements by command and index, so targets on the same pair share
 * one read. The fixture's refresher is already enabled when a test starts.
 */
#include <gtest/gtest.h>

#include "device/link/ZulConnection.h"
#include "device/link/protocol/CommandWord.h"
#include "tests/device/RefresherOnModule.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kByteCommand = test_module::kByte;

using RefresherSubscription = RefresherOnModule;

TEST(RefresherLifecycle, StartsPausedWithTheLeastPauseAndNormalPriority) {
    auto manual = std::make_unique<ManualTimer>();
    // The reference is taken before the move, because the refresher owns the timer afterwards.
    ManualTimer& timer = *manual;
    TDataRefresher refresher(nullptr, std::move(manual));
    EXPECT_FALSE(refresher.GetEnabled());
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(refresher.SleepTime(), 20);
    EXPECT_EQ(refresher.Thread().SleepTime(), 20);
    EXPECT_EQ(refresher.Priority(), tpNormal);
    EXPECT_EQ(refresher.Connection(), nullptr);

    // The floor of 20 applies to the starting value and not to the setter, which accepts 5 and
    // passes it on to the thread.
    refresher.SetSleepTime(5);
    EXPECT_EQ(refresher.Thread().SleepTime(), 5);
    // Zero and negative pauses are ignored rather than clamped, so the 5 set before survives both
    // calls.
    refresher.SetSleepTime(0);
    refresher.SetSleepTime(-3);
    EXPECT_EQ(refresher.SleepTime(), 5);
    refresher.SetPriority(tpHighest);
    EXPECT_EQ(refresher.Thread().Priority(), tpHighest);
}

TEST(RefresherLifecycle, ANewRefreshThreadTakesNoLessThanTheLeastPause) {
    // The requested 10 is raised to 20. A thread built this way starts enabled, unlike the one
    // inside a new TDataRefresher.
    TRefreshThread thread(false, 10, tpNormal, std::make_unique<ManualTimer>());
    EXPECT_EQ(thread.SleepTime(), 20);
    EXPECT_TRUE(thread.Enabled());
}

TEST(RefresherLifecycle, ADestroyedConnectionReadsAsNone) {
    TDataRefresher refresher(nullptr, std::make_unique<ManualTimer>());
    auto connection = std::make_unique<TZulConnection>();
    refresher.SetConnection(connection.get());
    // The refresher does not own the connection, so both getters must notice its destruction and
    // answer null instead of a dangling pointer.
    connection.reset();
    EXPECT_EQ(refresher.Connection(), nullptr);
    EXPECT_EQ(refresher.Thread().Connection(), nullptr);
}

TEST_F(RefresherSubscription, EachPassIsArmedSleepTimeAfterThePreviousEndsAndNoneWhileDisabled) {
    DeliveryTarget target;
    refresher->AddRefresh(&target, 20, kByteCommand, -1);
    EXPECT_EQ(timer->pending(), 20ms);
    // The pause between passes is separate from the subscription's interval: the target keeps its
    // 20 ms interval, yet the next wake is armed after 5 ms.
    refresher->SetSleepTime(5);
    // Checked from within the delivery, because the timer must stay idle until the pass is over;
    // the pause then counts from the end of the pass, and a slow one cannot overlap the next.
    target.onDelivery = [&] { EXPECT_FALSE(timer->isActive()) << "armed before the pass ended"; };
    passAfter(0ms);
    EXPECT_EQ(timer->pending(), 5ms);

    refresher->SetEnabled(false);
    EXPECT_FALSE(refresher->GetEnabled());
    EXPECT_FALSE(timer->isActive());
    // A wake that arrives while the refresher is disabled must neither deliver nor arm another
    // one, so the target still has just the delivery of the first pass.
    timer->fire();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(target.deliveries.size(), 1u);

    refresher->SetEnabled(true);
    EXPECT_EQ(timer->pending(), 5ms);
    // If enabling again restarted the timer, a caller repeating it faster than the pause would
    // keep postponing the pass.
    const std::size_t armed = timer->starts.size();
    refresher->SetEnabled(true);
    EXPECT_EQ(timer->starts.size(), armed) << "enabling a running refresher does not delay it";
}

TEST_F(RefresherSubscription, ReloadAllServesEverySubscriberButOnlyWhileEnabled) {
    DeliveryTarget suspended;
    DeliveryTarget notDue;
    refresher->AddRefresh(&suspended, 100, kByteCommand, -1);
    refresher->AddRefresh(&notDue, 1000, kByteCommand, -1);
    passAfter(0ms);
    refresher->SuspendRefresh(&suspended, kByteCommand, -1);

    refresher->SetEnabled(false);
    refresher->ReloadAll();
    EXPECT_EQ(reads().size(), 1u);

    refresher->SetEnabled(true);
    // A reload disregards both suspension and interval: one target is suspended and the other is
    // not due for 1000 ms, yet a single shared read serves the two.
    refresher->ReloadAll();
    EXPECT_EQ(reads().size(), 2u);
    EXPECT_EQ(suspended.deliveries.size(), 2u);
    EXPECT_EQ(notDue.deliveries.size(), 2u);

    // After 200 ms the 100 ms interval has run out but its subscriber is suspended, while the 1000
    // ms one is still waiting, so neither count moves.
    passAfter(200ms);
    EXPECT_EQ(suspended.deliveries.size(), 2u) << "an ordinary pass skips the suspended one";
    EXPECT_EQ(notDue.deliveries.size(), 2u);
}

TEST_F(RefresherSubscription, AddingAgainChangesTheIntervalMakesDueAndKeepsSuspension) {
    DeliveryTarget target;
    refresher->AddRefresh(&target, 1000, kByteCommand, -1);
    passAfter(0ms);
    refresher->SuspendRefresh(&target, kByteCommand, -1);
    // The same target, command and index update the existing subscription instead of adding a
    // second one. The interval changes from 1000 to 50 and the last delivery is forgotten, which
    // makes it due, but it stays suspended until ResumeRefresh.
    refresher->AddRefresh(&target, 50, kByteCommand, -1);
    const REFRESH_ELEMENT* element = refresher->Thread().Element(kByteCommand, -1);
    ASSERT_EQ(element->subscribers.size(), 1u);
    EXPECT_EQ(element->subscribers[0].interval, 50);
    EXPECT_FALSE(element->subscribers[0].active);
    EXPECT_FALSE(element->subscribers[0].lastDelivery.has_value());
    passAfter(1ms);
    EXPECT_EQ(target.deliveries.size(), 1u);

    refresher->ResumeRefresh(&target, kByteCommand, -1);
    passAfter(1ms);
    EXPECT_EQ(target.deliveries.size(), 2u) << "due at once after being added again";
    // An interval must be exceeded, not just reached: 50 ms after the last delivery nothing comes,
    // and at 51 ms the third delivery does.
    passAfter(50ms);
    EXPECT_EQ(target.deliveries.size(), 2u);
    passAfter(1ms);
    EXPECT_EQ(target.deliveries.size(), 3u);
}

TEST_F(RefresherSubscription, RemovingTheLastSubscriberDropsTheCommandAndItsBuffer) {
    DeliveryTarget first;
    DeliveryTarget second;
    refresher->AddRefresh(&first, 100, kByteCommand, -1);
    refresher->AddRefresh(&second, 100, kByteCommand, -1);
    passAfter(0ms);
    refresher->RemoveRefresh(&first, kByteCommand, -1);
    EXPECT_EQ(refresher->Thread().ElementCount(), 1);
    refresher->RemoveRefresh(&second, kByteCommand, -1);
    EXPECT_EQ(refresher->Thread().ElementCount(), 0);

    refresher->AddRefresh(&first, 100, kByteCommand, -1);
    // The command comes back as a new element whose buffer starts as a single zero, so no value
    // from the earlier subscription is carried over.
    EXPECT_EQ(refresher->Thread().Element(kByteCommand, -1)->buffer, std::vector<std::int32_t>{0});
    // Removing a target that is no longer subscribed, or suspending on an index without an
    // element, has no effect and creates nothing.
    refresher->RemoveRefresh(&second, kByteCommand, -1);
    refresher->SuspendRefresh(&second, kByteCommand, 4);
    EXPECT_EQ(refresher->Thread().ElementCount(), 1);
}

TEST_F(RefresherSubscription, ADestroyedTargetIsDroppedWithoutAnyRead) {
    auto target = std::make_unique<DeliveryTarget>();
    refresher->AddRefresh(target.get(), 100, kByteCommand, -1);
    // Dead targets have to be dropped before the read, otherwise the pass would query the device
    // for nobody.
    target.reset();
    passAfter(0ms);
    EXPECT_TRUE(reads().empty());
    EXPECT_EQ(refresher->Thread().ElementCount(), 0);
}

// Deliveries run code that changes the subscriptions of the pass that delivers.
TEST_F(RefresherSubscription, ADeliveryMayRemoveItselfAndItsNeighbour) {
    DeliveryTarget first;
    DeliveryTarget second;
    DeliveryTarget third;
    for (DeliveryTarget* t : {&first, &second, &third})
        refresher->AddRefresh(t, 100, kByteCommand, -1);
    // The list shrinks while the pass walks it. The second target must be skipped although it was
    // due when the pass began, and the third must not be lost because the entries moved up.
    first.onDelivery = [&] {
        refresher->RemoveRefresh(&first, kByteCommand, -1);
        refresher->RemoveRefresh(&second, kByteCommand, -1);
    };
    passAfter(0ms);
    EXPECT_EQ(first.deliveries.size(), 1u);
    EXPECT_TRUE(second.deliveries.empty());
    EXPECT_EQ(third.deliveries.size(), 1u);
    EXPECT_EQ(reads().size(), 1u);
}

TEST_F(RefresherSubscription, ADeliveryMayDestroyATargetOrEmptyTheList) {
    auto doomed = std::make_unique<DeliveryTarget>();
    DeliveryTarget killer;
    DeliveryTarget clearer;
    DeliveryTarget later;
    refresher->AddRefresh(&killer, 100, kByteCommand, -1);
    refresher->AddRefresh(doomed.get(), 100, kByteCommand, -1);
    refresher->AddRefresh(&clearer, 100, test_module::kSignedWord | protocol::kWideBit, -1);
    refresher->AddRefresh(&later, 100, test_module::kSignedWord | protocol::kWideBit, -1);
    // The destroyed target is next in line on the same element, so the pass has to check that a
    // target is alive just before delivering.
    killer.onDelivery = [&] { doomed.reset(); };
    // This empties the list including the element being served, so the pass may not go on using it
    // for the remaining subscriber.
    clearer.onDelivery = [&] { refresher->RemoveAll(); };
    passAfter(0ms);
    EXPECT_EQ(killer.deliveries.size(), 1u);
    EXPECT_EQ(clearer.deliveries.size(), 1u);
    EXPECT_TRUE(later.deliveries.empty());
    EXPECT_EQ(refresher->Thread().ElementCount(), 0);
}

TEST_F(RefresherSubscription, ADeliveryMayStartAPassOfItsOwnOrSubscribeAgain) {
    DeliveryTarget reloader;
    DeliveryTarget other;
    refresher->AddRefresh(&reloader, 1000, kByteCommand, -1);
    refresher->AddRefresh(&other, 1000, kByteCommand, -1);
    int nested = 0;
    reloader.onDelivery = [&] {
        // The nested reload is started once, as it delivers to this same target again and would
        // otherwise recurse without end. The outer pass then finds the other target freshly served
        // and leaves it at one delivery.
        if (nested++ == 0)
            refresher->ReloadAll();
        // Subscribing again clears the last delivery, and that must still hold after the handler
        // returns; a pass that stamped the delivery afterwards would make the target wait 1000 ms.
        refresher->AddRefresh(&reloader, 1000, kByteCommand, -1);
    };
    passAfter(0ms);
    EXPECT_EQ(reloader.deliveries.size(), 2u);
    EXPECT_EQ(other.deliveries.size(), 1u) << "served by the nested pass, no longer due after it";
    passAfter(1ms);
    EXPECT_EQ(reloader.deliveries.size(), 3u) << "subscribing again made it due";
    EXPECT_EQ(other.deliveries.size(), 1u);
}

// A handler may close the window that owns the refresher; the pass that delivered then ends
// without touching it again, however the pass was started.
TEST_F(RefresherSubscription, ADeliveryMayDestroyTheRefresher) {
    enum class Start { Timer, ReloadAll, NestedReloadAll };
    for (Start start : {Start::Timer, Start::ReloadAll, Start::NestedReloadAll}) {
        SCOPED_TRACE(int(start));
        // Each round builds its own refresher, since the delivery destroys the one before.
        auto manual = std::make_unique<ManualTimer>();
        ManualTimer& wake = *manual;
        refresher = std::make_unique<TDataRefresher>(nullptr, std::move(manual));
        refresher->SetConnection(&connection);
        refresher->SetEnabled(true);
        DeliveryTarget reloader;
        DeliveryTarget destroyer;
        DeliveryTarget sameCommand;
        DeliveryTarget otherCommand;
        // Subscribed first, so that its nested reload is under way when the destroyer runs; both
        // the inner and the outer pass must then unwind without the refresher.
        if (start == Start::NestedReloadAll)
            refresher->AddRefresh(&reloader, 1000, kByteCommand, -1);
        refresher->AddRefresh(&destroyer, 1000, kByteCommand, -1);
        refresher->AddRefresh(&sameCommand, 1000, kByteCommand, -1);
        refresher->AddRefresh(&otherCommand, 1000, test_module::kSignedWord | protocol::kWideBit,
                              -1);
        reloader.onDelivery = [&] {
            if (reloader.deliveries.size() == 1)
                refresher->ReloadAll();
        };
        destroyer.onDelivery = [&] { refresher.reset(); };
        if (start == Start::ReloadAll)
            refresher->ReloadAll();
        else
            wake.fire();
        EXPECT_EQ(refresher, nullptr);
        EXPECT_EQ(destroyer.deliveries.size(), 1u);
        // Nothing more may be delivered, neither to the next subscriber of the same element nor to
        // the following element.
        EXPECT_TRUE(sameCommand.deliveries.empty());
        EXPECT_TRUE(otherCommand.deliveries.empty());
    }
}

}  // namespace
