/*
 * Compares a log of module calls with the expected transfers, position by position, and prints an
 * expected call as its operation and hexadecimal command word.
 */
#include "tests/device/TransferExpectation.h"

void PrintTo(const ExpectedCall& call, std::ostream* os) {
    *os << call.operation << " " << std::hex << call.cmd << std::dec;
}

void ExpectCalls(const std::vector<protozul::Call>& calls,
                 const std::vector<ExpectedCall>& expected, bool paged, std::uint8_t page) {
    using protozul::Operation;
    // Fatal, because the loop indexes `expected` by the length of `calls`.
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const protozul::Call& call = calls[i];
        const ExpectedCall& want = expected[i];
        SCOPED_TRACE(testing::Message() << "call " << i << ": " << call.operation);
        const bool byAddress = call.operation == Operation::ReadByAddress ||
                               call.operation == Operation::WriteByAddress;
        EXPECT_EQ(call.operation, want.operation);
        EXPECT_EQ(call.cmd, want.cmd) << std::hex << call.cmd;
        EXPECT_EQ(call.paged, paged && !byAddress);
        // With paged true and page 2, a ReadByAddress must show false and 0, a ReadSingle true and
        // 2.
        EXPECT_EQ(call.page, byAddress ? 0 : page);
        EXPECT_EQ(call.indices, want.indices);
        EXPECT_EQ(call.values, want.values);
        EXPECT_TRUE(call.lockHeld);
    }
}
