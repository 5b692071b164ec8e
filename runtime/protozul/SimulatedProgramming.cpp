// The programming state machine of the simulated module: which images it takes in which state,
// and how it comes back after a successful write.

#include <algorithm>
#include <string_view>
#include <utility>

#include "device/modules/dictionary/DeviceTypes.h"
#include "runtime/protozul/ImageRecords.h"
#include "runtime/protozul/SimulatedModule.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"

namespace protozul {

namespace {

using namespace programming;

// Bytes of the length prefix that comes before the image text.
constexpr std::size_t kPrefixSize = 4;
// The programming type whose images arrive with their first line rewritten by the program.
constexpr int kEcuProgrammingType = 7;

// The first four bytes hold, low byte first, the number of bytes that follow them. A block of 104
// bytes matches when they read 64 00 00 00, which is 100. A block too short to hold the prefix is
// turned away before its bytes are read.
bool prefixMatches(std::span<const std::uint8_t> block) {
    if (block.size() < kPrefixSize)
        return false;
    // Widening to unsigned before the shift matters for the top byte: shifted by 24 as a signed
    // int, a value from 0x80 up would not fit.
    const std::uint32_t length = std::uint32_t(block[0]) | std::uint32_t(block[1]) << 8 |
                                 std::uint32_t(block[2]) << 16 | std::uint32_t(block[3]) << 24;
    return length == block.size() - kPrefixSize;
}

// How the program programs a module of this identity, as its device-type table says.
struct Programming {
    int type;
    int parameter;
};

// Starts from the row of the device type and lets two exceptions override it: bit 6 of a type-60
// sub-type byte replaces the parameter, and a sub-type rule replaces the type. They are
// independent, so both can apply to one identity.
Programming programmingOf(const Identity& identity) {
    const dictionary::DeviceType& row = dictionary::deviceType(identity.type);
    Programming expected{row.ProgrammingType, row.ProgrammingParameter};
    const bool bit6 = identity.type == 60 && (identity.subType & dictionary::kSubTypeBit6);
    if (bit6)
        expected.parameter = dictionary::kBit6ProgrammingParameter;
    // The type-60 byte carries a flag beside the sub-type, so it is masked before the rule is
    // looked up; for other types the whole byte is the sub-type.
    const int subType =
        identity.type == 60 ? identity.subType & dictionary::kSubTypeMask : identity.subType;
    if (const dictionary::SubTypeRule* rule = dictionary::subTypeRule(identity.type, subType);
        rule && rule->ProgrammingType != 0)
        expected.type = rule->ProgrammingType;
    return expected;
}

// Call it with a real fault: whatever is not BadRecord, None included, comes out as kNoTerminator.
int refusal(RecordFault fault) {
    return fault == RecordFault::BadRecord ? kBadRecord : kNoTerminator;
}

}  // namespace

// A boot loader in the identity outranks programmingMode_, so the flag has no effect while one is
// present.
ModuleState SimulatedModule::state() const {
    if (profile_.identity.bootLoader)
        return ModuleState::BootLoader;
    return programmingMode_ ? ModuleState::Programming : ModuleState::Normal;
}

// The type is judged when an image arrives: acceptImage compares it with the expected one and
// answers kWrongProgrammingType if they differ.
void SimulatedModule::SetProgrammingType(int type) noexcept {
    Call call = begin(Operation::SetProgrammingType);
    call.values = {type};
    programmingType_ = type;
    record(std::move(call));
}

int SimulatedModule::ProgramFirmware(std::span<const std::uint8_t> block, int parameter,
                                     int reserved1, int reserved2) noexcept {
    return program(Operation::ProgramFirmware, block, parameter, reserved1, reserved2);
}

int SimulatedModule::ProgramFirmwareAlt(std::span<const std::uint8_t> block, int parameter,
                                        int reserved1, int reserved2) noexcept {
    return program(Operation::ProgramFirmwareAlt, block, parameter, reserved1, reserved2);
}

// Both programming calls end here and differ in the operation recorded. A planned failure counts
// them together: with 2 remaining, the first call goes on to acceptImage and the second returns
// the planned code without looking at its image.
int SimulatedModule::program(Operation operation, std::span<const std::uint8_t> block,
                             int parameter, int reserved1, int reserved2) {
    Call call = begin(operation);
    int result = 0;
    if (failingCall_ && --failingCall_->remaining == 0)
        result = std::exchange(failingCall_, std::nullopt)->code;
    else
        result = acceptImage(block, parameter);
    // state() is read after the image has been handled, so the record shows where the call left
    // the module: a loader accepted in Normal is recorded with BootLoader.
    call.values = {parameter,        reserved1,
                   reserved2,        std::int32_t(block.size()),
                   programmingType_, std::int32_t(state())};
    call.result = result;
    record(std::move(call));
    return result;
}

// The first check that fails decides the code. None of the checks changes the module, so an image
// refused before write() leaves identity, mode and link as they were.
int SimulatedModule::acceptImage(std::span<const std::uint8_t> block, int parameter) {
    if (!prefixMatches(block))
        return kBadBlock;
    const Programming expected = programmingOf(profile_.identity);
    if (programmingType_ != expected.type)
        return kWrongProgrammingType;
    if (parameter != expected.parameter)
        return kWrongParameter;

    // A view into the caller's block, not a copy; it must not outlive this call.
    const std::string_view text(reinterpret_cast<const char*>(block.data()) + kPrefixSize,
                                block.size() - kPrefixSize);
    const RecordCheck records = checkRecords(text, programmingType_ == kEcuProgrammingType);
    if (records.fault != RecordFault::None)
        return refusal(records.fault);
    const firmware::ImageHeader header = firmware::readHeader(text);
    if (!header.ok())
        return kUnreadableHeader;

    const bool loader = header.fields[firmware::kDeviceType] == firmware::kLoaderDeviceType;
    const bool ownType = header.fields[firmware::kDeviceType] == profile_.identity.type;
    // In Normal a loader image is the one kind that passes; the module's own firmware is told that
    // programming mode is missing. In the other two states the image must carry the module's own
    // type.
    if (state() == ModuleState::Normal) {
        if (!loader)
            return ownType ? kNotInProgrammingMode : kWrongDeviceType;
    } else if (!ownType) {
        return kWrongDeviceType;
    }

    // The identity changes after the whole write has succeeded. A write that fails leaves the
    // state alone, so the same image can be sent again.
    if (const int written = write(records.dataRecords); written != kAccepted)
        return written;
    if (loader)
        enterBootLoader(header.fields[firmware::kSubType]);
    else
        restart(header.fields);
    return kAccepted;
}

// Progress: set to 0, then one addition per record written, totalling 100 for the whole image.
int SimulatedModule::write(std::size_t dataRecords) {
    // At least one step, so that an image without data records still reports 100 and the division
    // below has no zero divisor.
    const std::size_t steps = std::max<std::size_t>(dataRecords, 1);
    // Taking the plan out here spends it on this write, and the next one runs normally.
    const std::optional<std::size_t> failAt = std::exchange(failAtRecord_, std::nullopt);
    if (sink_)
        sink_->PostDeviceProgress(0, protocol::kProgressSet);
    std::int64_t reported = 0;
    for (std::size_t written = 1; written <= steps; ++written) {
        // The failure comes before the record is counted: with 10 records and a plan for the
        // third, progress stops at 20.
        if (failAt && *failAt <= written)
            return kWriteFailed;
        // Sending the difference between running totals keeps rounding from adding up: 3 records
        // give 33, 33 and 34. With 200 records the first reaches 0 percent and posts nothing.
        const std::int64_t reached = std::int64_t(100 * written / steps);
        if (sink_ && reached > reported)
            sink_->PostDeviceProgress(reached - reported, protocol::kProgressAdd);
        reported = reached;
    }
    // A plan beyond the last record still fails the write, after progress has reached 100.
    return failAt ? kWriteFailed : kAccepted;
}

// The module runs its new firmware: it answers with the image's identity and drops the link
// without a word, as a module that resets does.
void SimulatedModule::restart(const firmware::HeaderFields& fields) {
    using namespace firmware;
    Identity& identity = profile_.identity;
    // Without this, state() would go on answering BootLoader after the restart.
    identity.bootLoader.reset();
    identity.firmware = fields[kVersion];
    // The customer is reset in the identity and in the module's memory, so the two agree.
    identity.customer = kAnyCustomer;
    placeCustomer(profile_, kAnyCustomer);
    // The image's sub-version fills two entries, and the minimum program version joins two header
    // fields: 3 and 20 give 3 * 256 + 20 = 788.
    const struct {
        std::string_view entry;
        std::int32_t raw;
    } cells[] = {{"SottoVersioneFW", fields[kSubVersion]},
                 {"SottoVersioneSW", fields[kSubVersion]},
                 {"PersonalizzazioneFW", fields[kPersonalisation]},
                 {"MinimaVersioneSoftwarePC",
                  fields[kMinimumProgramHigh] * 256 + fields[kMinimumProgramLow]}};
    for (const auto& cell : cells) {
        const std::int32_t raw[] = {cell.raw};
        // A module that does not hold the entry has nothing to update.
        protozul::setEntryValues(profile_, cell.entry, raw);
    }
    programmingMode_ = false;
    linkOpen_ = false;
}

// The identity keeps its device type, so the next image is still matched against it. A kind of 0
// counts as a boot loader too, because state() tests for presence and not for the value.
void SimulatedModule::enterBootLoader(std::uint8_t kind) {
    profile_.identity.bootLoader = kind;
    programmingMode_ = false;
    linkOpen_ = false;
}

}  // namespace protozul
