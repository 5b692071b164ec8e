#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/link/ZulConnection.h"
#include "device/values/TZulNumber.h"
#include "runtime/protozul/CallLog.h"
#include "runtime/protozul/Profile.h"
#include "tests/support/SimulatedProtocolLibrary.h"

// The parameters of the module that numbers are tried against.
namespace test_module {
inline constexpr int kByte = 0x40;        // 1 byte holding 0xA7
inline constexpr int kSignedWord = 0x41;  // 2 bytes holding 0xFFFE
inline constexpr int kHighCode = 300;     // 1 byte holding 0x3C, a code beyond the code byte
inline constexpr int kUndefined = 0x44;   // not held by the module
inline constexpr int kVector = 0x50;      // 1-byte cells 10, 11, 12, 13
inline constexpr int kMatrix = 0x51;      // 2 rows of 3 1-byte cells 20 ... 25
inline constexpr int kTextVector = 0x52;  // 1-byte cells 65, 66, 67, 0, 68: "ABC", then "D"
inline constexpr int kImageCode = 0x60;   // a byte image reached by address, byte i holds i
inline constexpr int kHighVector = 336;   // 1-byte cells 1, 2, 3, a code beyond the code byte

protozul::Profile profile(int protocolVersion);
}  // namespace test_module

// A connection to the in-process simulated module, loaded, identified and with its link open.
class NumberOnModule : public testing::Test {
protected:
    explicit NumberOnModule(int protocolVersion = 1);

    void SetUp() override;

    // A connected number; configure it, then call ready().
    std::unique_ptr<TZulNumber> number(int code, int row = -1, int col = -1);
    // Ends the value's loading and forgets the module calls that made.
    void ready(TZulSerialData& value);

    protozul::SimulatedModule& module() { return *library.module(); }
    // The reads and writes the module saw since the last ready() or clear of the log.
    std::vector<protozul::Call> transfers();
    // The raw values of the single-value writes among them, in order.
    std::vector<std::int32_t> singleWrites();

    testing_support::SimulatedProtocolLibrary library;
    TZulConnection connection;
};

// The same module speaking the paged protocol.
class PagedNumberOnModule : public NumberOnModule {
protected:
    PagedNumberOnModule() : NumberOnModule(2) {}
};
