#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace protozul {

// Every operation of the protocol instance, plus its creation and destruction.
enum class Operation {
    Create,
    Destroy,
    GetPort,
    SetBaudRate,
    ClosePort,
    GetPortObject,
    SetNotifyWindow,
    EnterNormalMode,
    EnterProgrammingMode,
    SetTimeout,
    SetStartupOption,
    OpenLink,
    CloseLink,
    IsLinkOpen,
    ReadSingle,
    ReadElement,
    ReadMatrixElement,
    ReadPacket,
    ReadByAddress,
    WriteBlock,
    WriteSingle,
    WriteElement,
    WriteMatrixElement,
    WriteRow,
    WriteByAddress,
    Identify,
    IdentifyOnPort,
    GetLastStatus,
    GetProtocolVersion,
    HasWirelessAdapter,
    WirelessAction,
    SetProgrammingType,
    ProgramFirmware,
    ProgramFirmwareAlt,
};

const char* operationName(Operation operation);
std::ostream& operator<<(std::ostream& os, Operation operation);

// One call as the module saw it.
struct Call {
    Operation operation = Operation::Create;
    bool paged = false;  // the ...Ex form
    std::uint32_t cmd = 0;
    std::uint8_t page = 0;
    int code = -1;                      // the parameter code decoded from cmd, -1 for none
    std::vector<std::int32_t> indices;  // element index, row and column, address or ports
    std::vector<std::int32_t> values;   // passed in by writes and set-up calls, returned by reads
    std::int64_t result = 0;            // a bool answer is 0 or 1
    std::int32_t status = 0;            // GetLastStatus after the call
    bool lockHeld = false;              // what the lock probe answered during the call
};

// The calls of one or more module instances in order; it outlives the instances, so a test can
// still read what happened around a destruction.
class CallLog {
public:
    void record(Call call) { calls_.push_back(std::move(call)); }
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Operation> operations() const;
    // The calls of one operation, in order.
    std::vector<Call> of(Operation operation) const;
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

}  // namespace protozul
