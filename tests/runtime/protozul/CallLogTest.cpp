/*
 * Checks what the simulated module records in the CallLog handed to it: the operation, arguments,
 * values, result and status of a call, and whether a lock was held. The log is held by shared
 * pointer, so a test can still read it after the module has gone. Entries stand in call order,
 * which is why the tests address them by index.
 */
#include <gtest/gtest.h>

#include "runtime/protozul/CallLog.h"
#include "runtime/protozul/Profile.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/runtime/protozul/SimulatorTesting.h"

namespace protozul {
namespace {

using namespace simulator_testing;
using Values = std::vector<std::int32_t>;

TEST(SimulatedCallLog, EachTransferRecordsItsArgumentsAnswerStatusAndTheLock) {
    bool lockHeld = false;
    auto log = std::make_shared<CallLog>();
    Profile p = builtInProfile();
    // Code 300 does not fit in one byte, so the paged call carries it as a command word and page
    // 1. The log gives it back whole as 300, for the paged and the unpaged form alike.
    p.parameters[300] = Parameter::grid(1, 3, 3, {});
    SimulatedModule module(p, log);
    // The probe captures the flag by reference, so setting lockHeld between transfers changes what
    // the next entry records.
    module.setLockProbe([&] { return lockHeld; });
    module.SetBaudRate(5);
    DeviceIdentification id{};
    module.Identify(id);
    module.OpenLink();
    // Clearing drops the entries of the set-up calls, so index 0 is the matrix write.
    log->clear();

    lockHeld = true;
    const PagedCommand cmd = paged(300);
    EXPECT_TRUE(module.WriteMatrixElementEx(cmd.cmd, cmd.page, 2, 1, 77));
    lockHeld = false;
    std::int32_t value = 0;
    EXPECT_TRUE(module.ReadMatrixElement(unpaged(300), value, 2, 1));
    EXPECT_TRUE(module.ReadByAddress(wide(builtin::kImageCode), 6, value));
    // A refused transfer is recorded too, with result 0 and the status that tells why.
    EXPECT_FALSE(module.WriteSingle(unpaged(builtin::kUndefinedCode), 1));

    ASSERT_EQ(log->calls().size(), 4u);
    const Call& write = log->calls()[0];
    EXPECT_EQ(write.operation, Operation::WriteMatrixElement);
    EXPECT_TRUE(write.paged);
    EXPECT_EQ(write.cmd, cmd.cmd);
    EXPECT_EQ(write.page, 1);
    EXPECT_EQ(write.code, 300);
    EXPECT_EQ(write.indices, (Values{2, 1}));
    EXPECT_EQ(write.values, (Values{77}));
    EXPECT_EQ(write.result, 1);
    EXPECT_EQ(write.status, protocol::kStatusClean);
    EXPECT_TRUE(write.lockHeld);

    const Call& read = log->calls()[1];
    EXPECT_EQ(read.operation, Operation::ReadMatrixElement);
    EXPECT_FALSE(read.paged);
    EXPECT_EQ(read.code, 300);
    EXPECT_EQ(read.values, (Values{77}));
    EXPECT_FALSE(read.lockHeld);

    const Call& byAddress = log->calls()[2];
    EXPECT_EQ(byAddress.indices, (Values{6}));
    EXPECT_EQ(byAddress.values, (Values{0x0706}));

    const Call& refused = log->calls()[3];
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.status, protocol::kStatusNotDefined);
}

TEST(SimulatedCallLog, OutlivesTheModuleAndRecordsItsLifetime) {
    auto log = std::make_shared<CallLog>();
    {
        SimulatedModule module(builtInProfile(), log);
        module.SetBaudRate(3);
        module.ClosePort();
    }
    // Destroy can be seen only because the test keeps its own reference to the log. Create takes
    // index 0, which puts the baud rate at index 1.
    EXPECT_EQ(log->operations(),
              (std::vector<Operation>{Operation::Create, Operation::SetBaudRate,
                                      Operation::ClosePort, Operation::Destroy}));
    EXPECT_EQ(log->calls()[1].values, (Values{3}));
}

}  // namespace
}  // namespace protozul
