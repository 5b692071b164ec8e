/*
 * Checks status packets that change from read to read: the engine sweep of the default module, the
 * scripted list that replaces it, and the slower emulator packets. readPackets builds a fresh
 * module from a profile and reads it repeatedly, so the index of a packet is its tick since the
 * start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/protozul/SimulatedModule.h"
#include "runtime/protozul/packets/PacketSweep.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "runtime/protozul/scenario/Scenario.h"

namespace {

using namespace protozul;
using Packets = std::vector<std::vector<std::uint8_t>>;

Profile parsed(std::string_view text) {
    auto result = parseScenario(text);
    // A parse error is reported with ADD_FAILURE and an empty profile, because the ASSERT macros
    // cannot be used in a function that returns a value.
    if (auto* error = std::get_if<ScenarioError>(&result)) {
        ADD_FAILURE() << "offset " << error->offset << ": " << error->reason;
        return {};
    }
    return std::get<Profile>(result);
}

// The status packets of `count` reads, with the link open.
Packets readPackets(Profile profile, int count) {
    SimulatedModule module(std::move(profile));
    // The profile must list at least one baud, since the first is dereferenced here.
    module.SetBaudRate(*module.profile().bauds.begin());
    DeviceIdentification id{};
    EXPECT_TRUE(module.Identify(id));
    EXPECT_TRUE(module.OpenLink());
    Packets packets;
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> buffer(60);
        std::int32_t length = 60;
        EXPECT_TRUE(module.ReadPacket(0, buffer, length));
        buffer.resize(std::size_t(length));
        packets.push_back(buffer);
    }
    return packets;
}

int word(const std::vector<std::uint8_t>& p, std::size_t at) {
    // The low byte comes first: 0x34, 0x12 gives 0x1234.
    return p[at] | p[at + 1] << 8;
}

TEST(MovingPacket, TheDefaultModuleSweepsTheEngineTheSameWayEveryTime) {
    const Packets packets = readPackets(defaultProfile(), 2 * int(kSweepHalfPeriod) + 1);
    EXPECT_EQ(packets, readPackets(defaultProfile(), 2 * int(kSweepHalfPeriod) + 1));
    int top = 0;
    std::size_t advancing = 0;
    for (std::size_t tick = 0; tick < packets.size(); ++tick) {
        SCOPED_TRACE(tick);
        const std::vector<std::uint8_t>& p = packets[tick];
        const int rpm = sweepRpm(tick);
        top = std::max(top, rpm);
        EXPECT_EQ(word(p, 0), std::lround(28e6 / (6.0 * rpm)));
        // Flags after the scenario's own first packet: the engine turns, and from 2000 rpm the
        // advance is enabled.
        if (tick > 0) {
            // The word falls as speed rises: 2000 rpm gives 28e6 / 12000, rounded to 2333, and
            // only smaller words expect the advance bit 0x02.
            EXPECT_EQ(p[3], word(p, 0) < 2333 ? 0x06 : 0x04);
            advancing += p[3] & 0x02 ? 1 : 0;
        }
        EXPECT_EQ(p[6] & 0x0F, int(tick % 4));
    }
    EXPECT_EQ(sweepRpm(0), kSweepIdleRpm);
    EXPECT_EQ(top, kSweepTopRpm);
    // Each sweep leaves the advance off long enough to start a learning.
    EXPECT_GT(advancing, packets.size() / 2);
    EXPECT_LT(advancing, packets.size() - 20);
    // Packet 1 stands for the slow end, as packet 0 is the scenario's own.
    EXPECT_LT(packets[1][4], packets[kSweepHalfPeriod][4]);
}

TEST(MovingPacket, AScriptedListReplacesTheSweepAndItsLastPacketStays) {
    const Profile p = parsed(R"({"module": {"type": 60, "subType": 1}, "bauds": [5],
                                 "statusPackets": [[1, 2, 3], [4, 5, 6]]})");
    EXPECT_FALSE(p.movingStatus);
    EXPECT_EQ(readPackets(p, 3), (Packets{{1, 2, 3}, {4, 5, 6}, {4, 5, 6}}));
    // Without a packet list a described module moves, but a scenario that names no module does
    // not.
    EXPECT_TRUE(parsed(R"({"module": {"type": 60}})").movingStatus);
    EXPECT_FALSE(parsed(R"({"bauds": [5]})").movingStatus);
}

TEST(MovingPacket, EmulatorsChangeSlowly) {
    for (const std::uint8_t type : {89, 95, 99}) {
        // Converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(type));
        Identity id;
        id.type = type;
        Profile profile = dictionaryProfile(id);
        profile.movingStatus = true;
        const Packets packets = readPackets(profile, 31);
        EXPECT_EQ(packets[1], packets[0]);
        EXPECT_NE(packets[30], packets[0]);
        if (type == 99) {
            // StatoEmu's key bit, then the relay counter in seconds.
            EXPECT_NE(packets[10][6] & 0x01, packets[20][6] & 0x01);
            // Tick 30 reads as 3, so ten reads make one second.
            EXPECT_EQ(word(packets[30], 2), 3);
        }
    }
}

}  // namespace
