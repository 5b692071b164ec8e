/*
 * Drives a simulated module through tooth learning and checks the states it reports, the tables it
 * leaves and how a new request restarts it. A test sets bit 7 of the learning command with
 * writeEntry, then calls learn, which reads status packets one at a time and notes the state and
 * the command after each. Learning moves on with the packets read, so the tests count in units of
 * kLearningStatePackets, and a request has to be written before the packets that are to show it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/protozul/packets/ToothLearning.h"
#include "runtime/protozul/parameters/HeldEntries.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "runtime/protozul/scenario/Scenario.h"
#include "tests/runtime/protozul/EntryTransfers.h"
#include "tests/runtime/protozul/SimulatorTesting.h"

namespace {

using namespace protozul;
using namespace simulator_testing;

constexpr std::size_t kSwitchByte = 6;

const dictionary::Entry& entry(std::string_view name) {
    const dictionary::Entry* e = heldEntry(60, 1, name);
    EXPECT_NE(e, nullptr) << name;
    return *e;
}

// A failed read gives -1, which matches none of the commands the tests expect.
int learningCommand(SimulatedModule& module) {
    return readEntry(module, entry("ImpostaApprendimento")).value_or(std::vector<int>{-1})[0];
}

// The switch's high nibble, packet by packet, and the learning command after each packet.
struct LearningRun {
    std::string states;
    std::vector<int> commands;
};

LearningRun learn(SimulatedModule& module, int packets) {
    LearningRun run;
    for (int i = 0; i < packets; ++i) {
        std::vector<std::uint8_t> buffer(60);
        // Set again for each packet, because ReadPacket takes the length by reference and can
        // leave the packet's own length in it.
        std::int32_t length = 60;
        EXPECT_TRUE(module.ReadPacket(0, buffer, length));
        // The high nibble becomes one digit, so 0x50 adds '5' and the position in the string is
        // the packet's number.
        run.states += char('0' + (buffer[kSwitchByte] >> 4));
        run.commands.push_back(learningCommand(module));
    }
    return run;
}

std::string repeated(char state, std::uint64_t count) {
    return std::string(std::size_t(count), state);
}

TEST(ToothLearning, TheModuleLearnsItsWheelOverTheStatusPackets) {
    const auto module = connectedModule(defaultProfile());
    EXPECT_EQ(learn(*module, 3).states, "000") << "nothing without a request";
    ASSERT_TRUE(writeEntry(*module, entry("ImpostaApprendimento"), std::vector<int>{0x80 | 0x20}));
    // Five states of n packets and one idle packet make 51, so the expected string fits only with
    // n at 10.
    const LearningRun run = learn(*module, 51);
    const std::uint64_t n = kLearningStatePackets;
    EXPECT_EQ(run.states, repeated('1', n) + repeated('2', n) + repeated('3', n) +
                              repeated('4', n) + repeated('5', n) + "0");
    // Index 4n - 1 is the last packet of state 4 and 4n the first of state 5: with n at 10,
    // commands 39 and 40, where 0xA0 loses 0x80 and keeps 0x20.
    EXPECT_EQ(run.commands[4 * n - 1], 0xA0) << "bit 7 holds while learning";
    EXPECT_EQ(run.commands[4 * n], 0x20) << "entering 5 clears bit 7 alone";

    std::vector<int> periods(kLearnedTeeth, kToothPeriod);
    periods.back() = kGapToothPeriod;
    std::vector<int> edges(kLearnedTeeth, kToothPeriod / 2);
    edges.back() = kGapToothPeriod / 2;
    EXPECT_EQ(readEntry(*module, entry("PeriodoDentiAppresi")), periods);
    EXPECT_EQ(readEntry(*module, entry("PeriodoFrontiAppresi")), edges);
    EXPECT_EQ(readEntry(*module, entry("RisoluzioneTimer")), std::vector<int>{4000});
}

TEST(ToothLearning, AFailingLearningEndsInStateSixWithItsTablesUntouched) {
    auto parsed = parseScenario(
        R"({"module": {"type": 60, "subType": 1}, "bauds": [5], "learningFails": true})");
    ASSERT_TRUE(std::holds_alternative<Profile>(parsed));
    EXPECT_FALSE(std::get<Profile>(parseScenario(R"({"module": {"type": 60}})")).learningFails);
    const auto module = connectedModule(std::get<Profile>(parsed));
    learn(*module, 1);
    ASSERT_TRUE(writeEntry(*module, entry("ImpostaApprendimento"), std::vector<int>{0x80}));
    // Two working states, the failed state and one idle packet: 3 * 10 + 1 = 31.
    const LearningRun run = learn(*module, 31);
    const std::uint64_t n = kLearningStatePackets;
    EXPECT_EQ(run.states, repeated('1', n) + repeated('2', n) + repeated('6', n) + "0");
    EXPECT_EQ(run.commands[2 * n], 0);
    EXPECT_EQ(readEntry(*module, entry("PeriodoDentiAppresi")), std::vector<int>(kLearnedTeeth, 0));
}

// Every request the module takes is answered from state 1, however late in the previous
// learning's end it comes.
TEST(ToothLearning, ARequestDuringTheEndOfTheLastLearningStartsTheNextAtOnce) {
    const std::uint64_t n = kLearningStatePackets;
    for (const bool fails : {false, true}) {
        for (const std::uint64_t late : {std::uint64_t(1), n / 2, n - 1}) {
            SCOPED_TRACE(testing::Message() << (fails ? "failing" : "learning") << " " << late);
            Profile profile = defaultProfile();
            profile.learningFails = fails;
            const auto module = connectedModule(profile);
            learn(*module, 1);
            ASSERT_TRUE(writeEntry(*module, entry("ImpostaApprendimento"), std::vector<int>{0x80}));
            const std::uint64_t working = fails ? 2 : 4;
            const char end = fails ? '6' : '5';
            // With n at 10 the second request comes after 1, 5 or 9 of the ten end-state packets:
            // 41, 45 or 49 packets into a good learning, 21, 25 or 29 into a failing one.
            EXPECT_EQ(learn(*module, int(working * n + late)).states.back(), end);
            ASSERT_TRUE(writeEntry(*module, entry("ImpostaApprendimento"), std::vector<int>{0x80}));
            const LearningRun next = learn(*module, int((working + 1) * n + 1));
            EXPECT_EQ(next.states.substr(0, n), repeated('1', n));
            // The end state lasts its full n packets again, so nothing of the one cut short is
            // carried over.
            EXPECT_EQ(next.states.substr(working * n), repeated(end, n) + "0");
            EXPECT_EQ(next.commands.back(), 0);
        }
    }
}

}  // namespace
