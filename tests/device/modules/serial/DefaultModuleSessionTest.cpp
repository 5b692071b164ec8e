/*
 * Plays a whole session with the default simulated module twice and checks that the live values
 * agree with each other and that the second run repeats the first byte for byte. A run connects,
 * reads the identification and all values, then starts the poll and fires its timer by hand, so
 * real time plays no part. At each tick the gauge is compared with the sweep's speed, and the
 * current advance with the map cell nearest to the current throttle and speed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "device/link/DeviceEventCodes.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "runtime/protozul/packets/PacketSweep.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/support/AcquisitionHookRecorder.h"
#include "tests/support/LiveValueWindowRecorder.h"
#include "tests/support/ModuleOnSimulator.h"

namespace {

constexpr int kTicks = 50;

// A tie goes to the lower index, because only a strictly smaller distance replaces the best one:
// for breakpoints 1000 and 2000, the value 1500 gives index 0.
std::size_t nearest(std::span<const std::int32_t> breakpoints, std::int32_t value) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < breakpoints.size(); ++i) {
        if (std::abs(breakpoints[i] - value) < std::abs(breakpoints[best] - value))
            best = i;
    }
    return best;
}

struct Session {
    std::vector<int> rpmShown;
    std::vector<std::vector<std::uint8_t>> packets;
};

// What the main window does with the default module: the speed fall-back, identification,
// reading all, then the poll.
Session runSession() {
    ModuleOnSimulator on(protozul::defaultProfile());
    TSerialDataModule& serial = on.serial();
    DeviceEventWindow main;
    DeviceEventWindow live;
    testing_support::LiveValueWindowRecorder liveWindow;
    serial.setLiveValueWindow(&liveWindow);
    testing_support::AcquisitionHookRecorder recorder;
    serial.setAcquisitionHook(&recorder);

    // The module doesn't answer at speed index 4. The failed attempt must not spoil the next one,
    // at index 5.
    EXPECT_FALSE(serial.ConnectAndIdentify(4, &main));
    EXPECT_TRUE(serial.ConnectAndIdentify(5, &main));
    EXPECT_EQ(serial.ReadIdentification(), 0);
    EXPECT_EQ(serial.ConfigurationName, QStringLiteral("Demo 313"));
    EXPECT_TRUE(serial.ReadAllFromDevice(&main));
    EXPECT_TRUE(serial.EnableRefresh(true));

    Session session;
    const auto tps = serial.ValueAs<TZulVector>(u"RiferimentiTPS313")->RawValues();
    const auto rif = serial.ValueAs<TZulVector>(u"RifGiri")->RawValues();
    const auto map = serial.ValueAs<TZulMatrix>(u"MappaAnticipi")->RawValues();
    for (int tick = 0; tick < kTicks; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_TRUE(on.modules.serialTimer->isActive());
        on.modules.serialTimer->fire();
        const int rpm = *liveWindow.gaugeGiri;
        // The module sends the speed as a period, which the value turns back into rpm.
        const double period = std::round(28e6 / (6.0 * protozul::sweepRpm(std::uint64_t(tick))));
        // The period is a whole number, so some speed is lost. At 6000 rpm, 28e6 / 36000 rounds to
        // 778, which turns back into about 5998.3; comparing with 6000 would miss the tolerance of
        // 1.
        EXPECT_NEAR(rpm, 28e6 / (6.0 * period), 1.0);
        const int rawRpm = serial.ValueAs<TZulPacketData>(u"GiriAttuali")->Raw();
        const int rawTps = serial.ValueAs<TZulPacketData>(u"TPSReal")->Raw();
        // The map is stored row by row, with throttle as the row and speed as the column. With 16
        // speed breakpoints, throttle index 2 and speed index 3 give cell 2 * 16 + 3 = 35.
        const std::size_t cell = nearest(tps, rawTps) * rif.size() + nearest(rif, rawRpm);
        EXPECT_EQ(serial.ValueAs<TZulPacketData>(u"AnticipoAttuale")->Raw(), map[cell]);
        session.rpmShown.push_back(rpm);
        const auto& buffer = serial.Packet.PacketBuffer;
        session.packets.emplace_back(buffer.begin(), buffer.end());
    }
    EXPECT_EQ(recorder.steps, kTicks);
    // The events posted during the ticks are counted only after this delivery.
    ModuleOnSimulator::deliver();
    for (const DeviceEventWindow* window : {&main, &live}) {
        EXPECT_EQ(window->valuesOf(dePendingState).size(), 1u);
        EXPECT_EQ(window->valuesOf(deConfigurationName).size(), 1u);
        EXPECT_EQ(window->valuesOf(deFlagsChanged).size(), std::size_t(kTicks));
    }
    // Progress goes only to the window passed to ReadAllFromDevice, one event per component, while
    // the other events reach both windows.
    EXPECT_EQ(main.valuesOf(deReadProgress).size(), std::size_t(serial.Components().count()));
    EXPECT_TRUE(live.valuesOf(deReadProgress).empty());
    EXPECT_FALSE(main.valuesOf(deConnected).empty());
    EXPECT_TRUE(on.modules.dialogs.shown().empty());
    // The hook and the live window are locals declared after the simulator and so are destroyed
    // before it. Both are detached first, so the module isn't left with pointers to dead objects.
    serial.setAcquisitionHook(nullptr);
    serial.setLiveValueWindow(nullptr);
    return session;
}

TEST(DefaultModuleSession, TheLiveValuesFollowTheSweepAndTheMapsWorkingPoint) {
    const Session first = runSession();
    ASSERT_EQ(first.rpmShown.size(), std::size_t(kTicks));
    // Demands a rise of more than 3000 rpm over the first tick, so a gauge stuck at one value
    // can't pass.
    EXPECT_GT(*std::max_element(first.rpmShown.begin(), first.rpmShown.end()),
              first.rpmShown.front() + 3000);
    const Session second = runSession();
    EXPECT_EQ(first.packets, second.packets);
}

}  // namespace
