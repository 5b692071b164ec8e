/*
 * Checks how a simulated module hands out packets, what its port hooks see, and how its two
 * programming entries treat a block. The packet tests start from connectedModule, which identifies
 * the module and opens its link, because reads are refused once the link is closed. Faults,
 * scripts and claimed counts are set on the module between reads, and each test builds its own
 * module, so none of them carry over. The programming tests build the module directly, set mode
 * and programming type before an image that should be accepted, and use a notify window where
 * progress matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>

#include "runtime/protozul/Profile.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/runtime/protozul/SimulatorTesting.h"
#include "tests/support/ProgrammingImages.h"

namespace {

using namespace protozul;
using namespace simulator_testing;

// Returned by value, so the caller holds its own copy and not a reference into the temporary
// profile.
std::vector<std::uint8_t> statusPacket() {
    return builtInProfile().packets.at(0);
}

TEST(SimulatedPacket, ReadPacketCopiesNoMoreThanTheBufferHoldsWhateverTheCount) {
    auto module = connectedModule(builtInProfile());
    // The packet is 60 bytes long, so the smaller of 60 and the capacity must arrive: 252 gives 60
    // and 10 gives 10. The count passed in must not matter, which is why 252 is tried with both
    // 251 and 0.
    struct Case {
        std::size_t capacity;
        std::int32_t presetCount;
        std::int32_t copied;
    } cases[] = {{252, 251, 60}, {252, 0, 60}, {10, 251, 10}, {60, 60, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        // One byte longer than the largest span of 252, so that a write past the end shows even
        // there.
        std::array<std::uint8_t, 253> buffer;
        buffer.fill(0xEE);
        std::int32_t count = c.presetCount;
        ASSERT_TRUE(module->ReadPacket(0, std::span(buffer).first(c.capacity), count));
        EXPECT_EQ(count, c.copied);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.copied, statusPacket().begin()));
        // Covers the unused part of the span and the bytes behind it; for capacity 10 that is
        // indexes 10 to 252.
        for (std::size_t i = std::size_t(c.copied); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xEE) << "written past the packet at " << i;
    }
}

TEST(SimulatedPacket, ReadPacketFailsWithoutAPacketALinkOrWhenTold) {
    auto module = connectedModule(builtInProfile());
    std::array<std::uint8_t, 64> buffer{};
    std::int32_t count = 64;
    EXPECT_FALSE(module->ReadPacket(3, buffer, count));
    // The count went in as 64 and must come back as 0, so that the old value is not taken for a
    // length.
    EXPECT_EQ(count, 0);

    module->setPacket(3, {1, 2, 3});
    EXPECT_TRUE(module->ReadPacket(3, buffer, count));
    EXPECT_EQ(count, 3);

    // Packet 0 is in the profile, so only this switch makes the read fail. It is turned off before
    // the link closes, which leaves the closed link as the one cause of the last refusal.
    module->failPacketReads(true);
    EXPECT_FALSE(module->ReadPacket(0, buffer, count));
    EXPECT_EQ(module->GetLastStatus(), protocol::kStatusNoAnswer);
    module->failPacketReads(false);

    module->CloseLink();
    EXPECT_FALSE(module->ReadPacket(0, buffer, count));
}

TEST(SimulatedPacket, PacketFaultsAnswerByPacketCodeAndBit11DoesNotMatter) {
    auto module = connectedModule(builtInProfile());
    module->setPacket(3, {1, 2, 3});
    // A fault can also be an answered read: the call returns true and only the last status
    // differs. It is set under plain code 3 and met by a read with the packet bit added.
    module->faults().failPacket(3, 1, {true, protocol::kStatusNotDefined});
    std::array<std::uint8_t, 64> buffer{};
    std::int32_t count = 64;
    EXPECT_TRUE(module->ReadPacket(3 | protocol::kPacketBit, buffer, count));
    EXPECT_EQ(module->GetLastStatus(), protocol::kStatusNotDefined);
    EXPECT_TRUE(module->ReadPacket(0, buffer, count));
    EXPECT_EQ(module->GetLastStatus(), protocol::kStatusClean);

    // Without an answer of its own the fault is a refusal: false, with the no-answer status.
    module->faults().failPacket(0);
    EXPECT_FALSE(module->ReadPacket(0 | protocol::kPacketBit, buffer, count));
    EXPECT_EQ(module->GetLastStatus(), protocol::kStatusNoAnswer);
    EXPECT_TRUE(module->ReadPacket(3, buffer, count));
}

TEST(SimulatedPacket, AClaimedCountReplacesTheCopiedOneButTheCopyStaysInTheBuffer) {
    auto module = connectedModule(builtInProfile());
    module->setPacket(3, {1, 2, 3});
    std::array<std::uint8_t, 8> buffer{};
    buffer.fill(0xEE);
    std::int32_t count = 4;
    // Only three bytes are copied, so buffer[3] keeps its 0xEE while the count says 1000. The
    // count is then no measure of what the buffer holds.
    module->claimPacketCount(1000);
    EXPECT_TRUE(module->ReadPacket(3, std::span(buffer).first(4), count));
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(buffer[3], 0xEE);
    module->claimPacketCount(std::nullopt);
    EXPECT_TRUE(module->ReadPacket(3, std::span(buffer).first(4), count));
    EXPECT_EQ(count, 3);
}

TEST(SimulatedPacket, ScriptedPacketsAnswerOnePerReadAndTheLastOneStays) {
    auto module = connectedModule(builtInProfile());
    module->scriptPackets(0, {{1, 2}, {3}, {4, 5, 6}});
    std::array<std::uint8_t, 64> buffer{};
    std::int32_t count = 64;
    // Gives the copied bytes, or an empty vector for a refused read, so each expectation compares
    // one value. Slicing by count works because these packets fit into the 64 bytes.
    const auto read = [&] {
        return module->ReadPacket(0, buffer, count)
                   ? std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + count)
                   : std::vector<std::uint8_t>{};
    };
    EXPECT_EQ(read(), (std::vector<std::uint8_t>{1, 2}));
    // A read that is not answered does not use up the script.
    module->failPacketReads(true);
    EXPECT_EQ(read(), std::vector<std::uint8_t>{});
    module->failPacketReads(false);
    EXPECT_EQ(read(), std::vector<std::uint8_t>{3});
    EXPECT_EQ(read(), (std::vector<std::uint8_t>{4, 5, 6}));
    // The script has three packets, so the fourth answered read repeats the third.
    EXPECT_EQ(read(), (std::vector<std::uint8_t>{4, 5, 6}));
}

TEST(SimulatedPort, HooksSeeEachTransferAsSendThenSentThenReceived) {
    auto module = connectedModule(builtInProfile());
    std::vector<std::string> seen;
    std::vector<std::vector<std::uint8_t>> frames;
    PortObject* port = module->GetPortObject();
    auto hook = [&](const char* name) {
        // The name is captured by copy because the hook outlives the call that makes it. The lists
        // are captured by reference, so all three hooks fill them in one common order.
        return [&, name](const std::uint8_t* bytes, std::size_t count) {
            seen.emplace_back(name);
            frames.emplace_back(bytes, bytes + count);
        };
    };
    port->OnBeforeSend = hook("send");
    port->OnSent = hook("sent");
    port->OnReceived = hook("received");

    std::int32_t value = 0;
    module->WriteSingle(simulator_testing::unpaged(builtin::kScalarCode), 5);
    module->ReadSingle(simulator_testing::unpaged(builtin::kScalarCode), std::span(&value, 1));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"send", "sent", "received", "send", "sent", "received"}));
    EXPECT_EQ(frames[0], frames[1]);
    // Entries 0 to 2 belong to the write and 3 to 5 to the read, so this is the answer to the
    // read, carrying the 5 written just before.
    EXPECT_EQ(frames[5], (std::vector<std::uint8_t>{0xAA, 0, 5, 0}));

    // The same transfer gives the same frames.
    const std::vector<std::vector<std::uint8_t>> first = frames;
    frames.clear();
    module->WriteSingle(simulator_testing::unpaged(builtin::kScalarCode), 5);
    module->ReadSingle(simulator_testing::unpaged(builtin::kScalarCode), std::span(&value, 1));
    EXPECT_EQ(frames, first);

    // A module that does not answer sends nothing back, and an unset hook is skipped.
    port->OnBeforeSend = nullptr;
    port->OnSent = nullptr;
    seen.clear();
    frames.clear();
    module->faults().failCode(builtin::kScalarCode, Direction::Read, 1);
    module->ReadSingle(simulator_testing::unpaged(builtin::kScalarCode), std::span(&value, 1));
    // The received hook still runs for a silent module, with a count of zero: one name is recorded
    // and its frame is empty.
    EXPECT_EQ(seen, (std::vector<std::string>{"received"}));
    EXPECT_TRUE(frames[0].empty());
}

// Puts a four-byte length, lowest byte first, before the text: 11 becomes 0B 00 00 00. The length
// is a separate parameter so that a test can declare a wrong one.
std::vector<std::uint8_t> imageBlock(const std::string& text, std::uint32_t declaredLength) {
    std::vector<std::uint8_t> block;
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back(std::uint8_t(declaredLength >> shift));
    block.insert(block.end(), text.begin(), text.end());
    return block;
}

TEST(SimulatedProgramming, AWellFormedImageReportsProgressUpToAHundred) {
    const std::string text = testing_support::imageText({.type = 60, .subType = 1});
    for (bool alternative : {false, true}) {
        SCOPED_TRACE(alternative);
        SimulatedModule module(builtInProfile());
        RecordingSink sink;
        module.SetNotifyWindow(&sink);
        module.EnterProgrammingMode();
        module.SetProgrammingType(5);
        const auto block = imageBlock(text, std::uint32_t(text.size()));
        const int result = alternative ? module.ProgramFirmwareAlt(block, 32, 0, 0)
                                       : module.ProgramFirmware(block, 32, 0, 0);
        EXPECT_EQ(result, 0);
        ASSERT_FALSE(sink.progress.empty());
        EXPECT_EQ(sink.progress.front(), std::make_pair(std::int64_t(0), protocol::kProgressSet));
        // The first post sets progress to 0 and the later ones are steps, so the steps from index
        // 1 on must sum to 100 by themselves.
        std::int64_t total = 0;
        for (std::size_t i = 1; i < sink.progress.size(); ++i) {
            EXPECT_NE(sink.progress[i].second, protocol::kProgressSet);
            total += sink.progress[i].first;
        }
        EXPECT_EQ(total, 100);
    }
}

TEST(SimulatedProgramming, ABadLengthPrefixAnswersOneWithoutProgress) {
    const std::string text = "S9030000FC\n";
    // The text has 11 characters: one block declares 12, one declares 10, and the last is too
    // short to hold the length at all.
    const std::vector<std::uint8_t> blocks[] = {
        imageBlock(text, std::uint32_t(text.size() + 1)),
        imageBlock(text, std::uint32_t(text.size() - 1)),
        {1, 0, 0},
    };
    for (const auto& block : blocks) {
        SimulatedModule module(builtInProfile());
        RecordingSink sink;
        module.SetNotifyWindow(&sink);
        EXPECT_EQ(module.ProgramFirmware(block, 2, 0, 0), 1);
        EXPECT_EQ(module.ProgramFirmwareAlt(block, 2, 0, 0), 1);
        EXPECT_TRUE(sink.progress.empty());
    }
}

TEST(SimulatedProgramming, AnInjectedFailureIsReturnedByBothEntries) {
    const std::string text = testing_support::imageText({.type = 60, .subType = 1});
    const auto block = imageBlock(text, std::uint32_t(text.size()));
    SimulatedModule module(builtInProfile());
    module.EnterProgrammingMode();
    module.SetProgrammingType(5);
    module.failProgrammingAt(1);
    EXPECT_EQ(module.ProgramFirmware(block, 32, 0, 0), programming::kWriteFailed);
    // An injected failure serves one call, so it is armed again for the second entry. Mode and
    // type still stand, because a failed write leaves the module in programming mode.
    module.failProgrammingAt(1);
    EXPECT_EQ(module.ProgramFirmwareAlt(block, 32, 0, 0), programming::kWriteFailed);
}

}  // namespace
