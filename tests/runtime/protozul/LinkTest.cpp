/*
 * Checks how the simulated module is found on a port, how its link opens and closes, and which
 * events it posts meanwhile. A RecordingSink set as the notify window collects the events, and the
 * tests compare the whole list, so order, repeats and silence all count. The usual path is baud
 * rate, identification, then OpenLink; without an answered identification the link stays closed.
 */
#include <gtest/gtest.h>

#include <set>

#include "runtime/protozul/Profile.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/runtime/protozul/SimulatorTesting.h"

namespace {

using namespace protozul;
using namespace simulator_testing;
using Events = std::vector<std::pair<std::int32_t, std::int64_t>>;

constexpr std::int32_t kScan = protocol::kEventScanningPort;
constexpr std::int32_t kConnected = protocol::kEventConnected;
constexpr std::int32_t kDisconnected = protocol::kEventDisconnected;

// Ports count from 0, so modulePort 2 is the third port. An empty set of bauds gives a module that
// never answers.
Profile profileOn(int portCount, int modulePort, std::set<int> bauds) {
    Profile p = builtInProfile();
    p.portCount = portCount;
    p.modulePort = modulePort;
    p.bauds = std::move(bauds);
    return p;
}

TEST(SimulatedLink, IdentifyScansPortsUntilTheModuleAnswersAtTheChosenBaud) {
    const DeviceIdentification builtIn{0, 60, 1, 12, 0, 0};
    struct Case {
        const char* name;
        Profile profile;
        int baud;
        bool found;
        Events scanned;
        // Each scanned port posts one event with its number, and the scan stops at the port that
        // answers: port 2 of 4 gives 0, 1, 2. When nothing answers, all ports are listed and
        // GetPort gives -1.
        int port;
    } cases[] = {
        {"module on port 2 at its baud",
         profileOn(4, 2, {5}),
         5,
         true,
         {{kScan, 0}, {kScan, 1}, {kScan, 2}},
         2},
        {"another baud: every port scanned in vain",
         profileOn(4, 2, {5}),
         4,
         false,
         {{kScan, 0}, {kScan, 1}, {kScan, 2}, {kScan, 3}},
         -1},
        {"first port, one of two bauds", profileOn(4, 0, {4, 5}), 4, true, {{kScan, 0}}, 0},
        {"last port", profileOn(3, 2, {7}), 7, true, {{kScan, 0}, {kScan, 1}, {kScan, 2}}, 2},
        {"no baud answers", profileOn(2, 1, {}), 5, false, {{kScan, 0}, {kScan, 1}}, -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedModule module(c.profile);
        RecordingSink sink;
        module.SetNotifyWindow(&sink);
        module.SetBaudRate(c.baud);
        // The nines differ from every byte of the expected identity, so a field that Identify
        // leaves unset shows up.
        DeviceIdentification id{9, 9, 9, 9, 9, 9};
        EXPECT_EQ(module.Identify(id), c.found);
        if (c.found) {
            EXPECT_EQ(id, builtIn);
        }
        EXPECT_EQ(sink.events, c.scanned);
        EXPECT_EQ(module.GetPort(), c.port);
    }
}

TEST(SimulatedLink, IdentityBytesOfARunningModuleAndOfABootLoader) {
    // A running module reports customer, type, sub type and firmware, then two zeros. With a boot
    // loader, 3 takes the place of the type and the loader's number that of the sub type, while
    // the real type and sub type move to the last two bytes. Firmware 40 then appears nowhere.
    struct Case {
        Identity identity;
        DeviceIdentification bytes;
    } cases[] = {
        {{.customer = 5, .type = 89, .subType = 2, .firmware = 0x83, .bootLoader = {}},
         {5, 89, 2, 0x83, 0, 0}},
        {{.customer = 17, .type = 60, .subType = 6, .firmware = 40, .bootLoader = 5},
         {17, 3, 5, 0, 60, 6}},
    };
    for (const Case& c : cases) {
        Profile p = builtInProfile();
        p.identity = c.identity;
        SimulatedModule module(p);
        module.SetBaudRate(5);
        DeviceIdentification id{};
        ASSERT_TRUE(module.Identify(id));
        EXPECT_EQ(id, c.bytes);
    }
}

TEST(SimulatedLink, IdentifyOnPortAnswersOnlyOnTheModulesPortAndScansNothing) {
    SimulatedModule module(profileOn(4, 2, {5}));
    RecordingSink sink;
    module.SetNotifyWindow(&sink);
    DeviceIdentification id{};
    module.SetBaudRate(5);
    EXPECT_FALSE(module.IdentifyOnPort(id, 1, 1));
    EXPECT_FALSE(module.IdentifyOnPort(id, 3, 3));
    // Failed attempts on ports 1 and 3 do not count as a port found.
    EXPECT_EQ(module.GetPort(), -1);
    EXPECT_TRUE(module.IdentifyOnPort(id, 2, 2));
    EXPECT_EQ(module.GetPort(), 2);
    // Baud 6 is not in the profile, so even the right port gives no answer.
    module.SetBaudRate(6);
    EXPECT_FALSE(module.IdentifyOnPort(id, 2, 2));
    EXPECT_TRUE(sink.events.empty());
}

TEST(SimulatedLink, OpenLinkNeedsAnAnsweredIdentificationAndPostsAfterEachChange) {
    SimulatedModule module(builtInProfile());
    RecordingSink sink;
    module.SetNotifyWindow(&sink);
    EXPECT_FALSE(module.OpenLink());

    DeviceIdentification id{};
    module.SetBaudRate(5);
    ASSERT_TRUE(module.Identify(id));
    // Identify has posted its scanning events by now; clearing them leaves only what the link
    // itself posts.
    sink.events.clear();
    EXPECT_TRUE(module.OpenLink());
    EXPECT_TRUE(module.IsLinkOpen());
    module.CloseLink();
    // The second call finds the link closed already and posts nothing, so two calls give one
    // disconnected event.
    module.CloseLink();
    EXPECT_FALSE(module.IsLinkOpen());
    EXPECT_EQ(sink.events, (Events{{kConnected, 0}, {kDisconnected, 0}}));

    // Closing the port is silent and forgets who answered.
    ASSERT_TRUE(module.OpenLink());
    sink.events.clear();
    module.ClosePort();
    EXPECT_FALSE(module.IsLinkOpen());
    EXPECT_FALSE(module.OpenLink());
    EXPECT_TRUE(sink.events.empty());
    // The port number survives ClosePort, so a known port does not mean that OpenLink will
    // succeed.
    EXPECT_EQ(module.GetPort(), 2);
}

TEST(SimulatedLink, ABootLoaderOrARefusingModuleKeepsTheLinkClosed) {
    Profile loader = builtInProfile();
    loader.identity.bootLoader = 5;
    SimulatedModule inLoader(loader);
    SimulatedModule refusing(builtInProfile());
    refusing.refuseOpenLink(true);
    for (SimulatedModule* module : {&inLoader, &refusing}) {
        RecordingSink sink;
        module->SetBaudRate(5);
        DeviceIdentification id{};
        ASSERT_TRUE(module->Identify(id));
        // The sink is set only after Identify, so the scanning events do not reach it and any
        // event recorded must come from OpenLink.
        module->SetNotifyWindow(&sink);
        EXPECT_FALSE(module->OpenLink());
        EXPECT_FALSE(module->IsLinkOpen());
        EXPECT_TRUE(sink.events.empty());
        // The sink lives for one pass of the loop but the module outlives it, so the pointer is
        // taken back before the sink is destroyed.
        module->SetNotifyWindow(nullptr);
    }
}

TEST(SimulatedLink, UnpluggingClosesTheOpenLinkAndSilencesIdentification) {
    auto module = connectedModule(builtInProfile());
    RecordingSink sink;
    module->SetNotifyWindow(&sink);
    // Unplugging closes the open link by itself and posts the event, with no CloseLink from the
    // caller.
    module->setUnplugged(true);
    EXPECT_FALSE(module->IsLinkOpen());
    EXPECT_EQ(sink.events, (Events{{kDisconnected, 0}}));

    DeviceIdentification id{};
    EXPECT_FALSE(module->Identify(id));
    EXPECT_FALSE(module->IdentifyOnPort(id, 2, 2));
    EXPECT_FALSE(module->OpenLink());

    module->setUnplugged(false);
    // Once plugged in again, the module answers at the baud rate set earlier, and the test
    // identifies it anew before opening the link.
    EXPECT_TRUE(module->IdentifyOnPort(id, 2, 2));
    EXPECT_TRUE(module->OpenLink());
}

TEST(SimulatedLink, SetUpCallsAreRecordedAndAnswerZero) {
    Profile p = builtInProfile();
    p.wireless = true;
    p.protocolVersion = 2;
    SimulatedModule module(p);
    // Setting a rate only stores it; whether the module answers at that rate matters to
    // identification alone.
    module.SetBaudRate(9);
    EXPECT_EQ(module.baudIndex(), 9);
    EXPECT_EQ(module.EnterProgrammingMode(), 0);
    EXPECT_TRUE(module.inProgrammingMode());
    EXPECT_EQ(module.EnterNormalMode(), 0);
    EXPECT_FALSE(module.inProgrammingMode());
    // The second pass repeats the same values, and the getters below must still return them.
    for (int twice = 0; twice < 2; ++twice) {
        module.SetTimeout(1000);
        module.SetStartupOption(0);
        module.SetProgrammingType(7);
    }
    EXPECT_EQ(module.timeout(), 1000);
    EXPECT_EQ(module.startupOption(), 0);
    EXPECT_EQ(module.programmingType(), 7);
    EXPECT_TRUE(module.HasWirelessAdapter());
    EXPECT_EQ(module.WirelessAction(), 0);
    EXPECT_EQ(module.log().of(Operation::WirelessAction).size(), 1u);
    EXPECT_EQ(module.GetProtocolVersion(), 2);
    EXPECT_NE(module.GetPortObject(), nullptr);
}

}  // namespace
