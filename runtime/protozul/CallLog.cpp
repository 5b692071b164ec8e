/*
 * Names operations for printing and extracts parts of the recorded calls. Both queries walk calls_
 * in recorded order and return copies, so a result stays valid after a later record or clear. The
 * stream operator prints through operationName, which keeps printed text and names the same.
 */
#include "runtime/protozul/CallLog.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace protozul {

// The names are string literals, so the pointer stays valid for the whole run and the caller frees
// nothing. The switch has no default, which lets compiler warnings point at an enumerator added
// without a name.
const char* operationName(Operation operation) {
    switch (operation) {
        case Operation::Create:
            return "Create";
        case Operation::Destroy:
            return "Destroy";
        case Operation::GetPort:
            return "GetPort";
        case Operation::SetBaudRate:
            return "SetBaudRate";
        case Operation::ClosePort:
            return "ClosePort";
        case Operation::GetPortObject:
            return "GetPortObject";
        case Operation::SetNotifyWindow:
            return "SetNotifyWindow";
        case Operation::EnterNormalMode:
            return "EnterNormalMode";
        case Operation::EnterProgrammingMode:
            return "EnterProgrammingMode";
        case Operation::SetTimeout:
            return "SetTimeout";
        case Operation::SetStartupOption:
            return "SetStartupOption";
        case Operation::OpenLink:
            return "OpenLink";
        case Operation::CloseLink:
            return "CloseLink";
        case Operation::IsLinkOpen:
            return "IsLinkOpen";
        case Operation::ReadSingle:
            return "ReadSingle";
        case Operation::ReadElement:
            return "ReadElement";
        case Operation::ReadMatrixElement:
            return "ReadMatrixElement";
        case Operation::ReadPacket:
            return "ReadPacket";
        case Operation::ReadByAddress:
            return "ReadByAddress";
        case Operation::WriteBlock:
            return "WriteBlock";
        case Operation::WriteSingle:
            return "WriteSingle";
        case Operation::WriteElement:
            return "WriteElement";
        case Operation::WriteMatrixElement:
            return "WriteMatrixElement";
        case Operation::WriteRow:
            return "WriteRow";
        case Operation::WriteByAddress:
            return "WriteByAddress";
        case Operation::Identify:
            return "Identify";
        case Operation::IdentifyOnPort:
            return "IdentifyOnPort";
        case Operation::GetLastStatus:
            return "GetLastStatus";
        case Operation::GetProtocolVersion:
            return "GetProtocolVersion";
        case Operation::HasWirelessAdapter:
            return "HasWirelessAdapter";
        case Operation::WirelessAction:
            return "WirelessAction";
        case Operation::SetProgrammingType:
            return "SetProgrammingType";
        case Operation::ProgramFirmware:
            return "ProgramFirmware";
        case Operation::ProgramFirmwareAlt:
            return "ProgramFirmwareAlt";
    }
    // Reached only by a number outside the enumerators, for example one cast to Operation; the
    // result is therefore never null and can be streamed.
    return "?";
}

// A scoped enumeration does not convert to an integer by itself, so streaming an Operation needs
// this overload.
std::ostream& operator<<(std::ostream& os, Operation operation) {
    return os << operationName(operation);
}

// Repeats are kept: a Create followed by two ReadSingle calls gives three entries. An empty log
// gives an empty vector.
std::vector<Operation> CallLog::operations() const {
    std::vector<Operation> result;
    result.reserve(calls_.size());
    for (const Call& call : calls_)
        result.push_back(call.operation);
    return result;
}

// Only the operation is compared, so paged and plain forms come back together; a caller that needs
// one of them must look at `paged`. No match gives an empty vector.
std::vector<Call> CallLog::of(Operation operation) const {
    std::vector<Call> result;
    std::ranges::copy_if(calls_, std::back_inserter(result),
                         [operation](const Call& call) { return call.operation == operation; });
    return result;
}

}  // namespace protozul
