/*
 * Plays a device module in memory: callers set a baud index, identify the module, open the link
 * and then transfer parameter values, memory bytes or packets. The public transfers build a Call,
 * paged or not, and pass it to one private helper per shape, which hands transfer() a lambda that
 * does the store access. transfer() decides whether that lambda runs, keeps the resulting status,
 * shows the frames to the port's handlers and logs the finished Call. The control methods at the
 * end change the same profile directly, without link, faults or log.
 */
#include "runtime/protozul/SimulatedModule.h"

#include <algorithm>

#include "device/link/protocol/CommandWord.h"
#include "runtime/protozul/packets/PacketSweep.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"

namespace protozul {

namespace {

using namespace protocol;

// The first byte of a frame tells a port handler its direction: 0x55 opens what the program sends,
// 0xAA what the module answers.
constexpr std::uint8_t kRequestMark = 0x55;
constexpr std::uint8_t kAnswerMark = 0xAA;
constexpr std::uint8_t kStatusCode = 0;

// Appends the low 16 bits, low byte first; higher bits are dropped from the frame. For example
// 0x12345 becomes 45 23, and -2 becomes FE FF.
void appendWord(std::vector<std::uint8_t>& frame, std::int32_t value) {
    frame.push_back(std::uint8_t(value & 0xFF));
    frame.push_back(std::uint8_t((value >> 8) & 0xFF));
}

// These two operations carry a memory address as their first index, so faults are looked up for
// them by address instead of by parameter code.
bool isByAddress(Operation operation) {
    return operation == Operation::ReadByAddress || operation == Operation::WriteByAddress;
}

}  // namespace

// store_ is built from profile_ by its default initializer, so profile_ has to stay declared
// before store_ in the class.
SimulatedModule::SimulatedModule(Profile profile, std::shared_ptr<CallLog> log, LockProbe lockProbe)
    : profile_(std::move(profile)), log_(std::move(log)), lockProbe_(std::move(lockProbe)) {
    // Scripting the status packet also turns movingStatus off, so a profile with both a script and
    // a moving status follows the script.
    if (!profile_.statusScript.empty())
        scriptPackets(kStatusCode, std::move(profile_.statusScript));
    // Logged after the members are set, because begin() reads lastStatus_ and asks the lock probe,
    // which is therefore already called during construction.
    record(begin(Operation::Create));
}

// The log is shared, so a caller that holds its own pointer to it can still read this last entry
// once the module is gone.
SimulatedModule::~SimulatedModule() {
    record(begin(Operation::Destroy));
}

// Takes the status left by the latest transfer, which a transfer later replaces with its own. The
// lock probe is asked here, at the start of the call, and a module without a probe reports the
// lock as not held.
Call SimulatedModule::begin(Operation operation) const {
    Call call;
    call.operation = operation;
    call.status = lastStatus_;
    call.lockHeld = lockProbe_ && lockProbe_();
    return call;
}

void SimulatedModule::record(Call call) {
    log_->record(std::move(call));
}

// Without a sink the event is dropped; it is not kept for a sink set later.
void SimulatedModule::post(std::int32_t code, std::int64_t value) {
    if (sink_)
        sink_->PostDeviceEvent(code, value);
}

// ---- Port and link ---------------------------------------------------------------------------

int SimulatedModule::GetPort() noexcept {
    // Starts at -1 and changes only when a port answers, so a failed scan or ClosePort leaves the
    // last port that answered.
    Call call = begin(Operation::GetPort);
    call.result = answeredPort_;
    record(std::move(call));
    return answeredPort_;
}

// Takes effect at the next identification. A link already open is not checked against the baud
// again.
void SimulatedModule::SetBaudRate(int baudIndex) noexcept {
    Call call = begin(Operation::SetBaudRate);
    call.values = {baudIndex};
    baud_ = baudIndex;
    record(std::move(call));
}

// Unlike CloseLink, this posts no disconnection event and also forgets the identification, so
// OpenLink fails until the module is identified again.
void SimulatedModule::ClosePort() noexcept {
    linkOpen_ = false;
    identified_ = false;
    record(begin(Operation::ClosePort));
}

// The object is a member of the module: the caller must not delete it, nor use it after the module
// is destroyed. Handlers set on it are called by later transfers.
PortObject* SimulatedModule::GetPortObject() noexcept {
    record(begin(Operation::GetPortObject));
    return &port_;
}

void SimulatedModule::SetNotifyWindow(DeviceNotifySink* sink) noexcept {
    Call call = begin(Operation::SetNotifyWindow);
    // Logs 1 for a sink and 0 for null, not the pointer, so that logs of equal runs compare equal.
    call.values = {sink != nullptr};
    sink_ = sink;
    record(std::move(call));
}

int SimulatedModule::EnterNormalMode() noexcept {
    // The flag changes before state() is asked, so the log shows the state that the switch led to.
    // EnterProgrammingMode keeps the same order.
    programmingMode_ = false;
    Call call = begin(Operation::EnterNormalMode);
    call.values = {std::int32_t(state())};
    record(std::move(call));
    return 0;
}

int SimulatedModule::EnterProgrammingMode() noexcept {
    programmingMode_ = true;
    Call call = begin(Operation::EnterProgrammingMode);
    call.values = {std::int32_t(state())};
    record(std::move(call));
    return 0;
}

// The value is kept for timeout() to report; no transfer below waits or consults it.
void SimulatedModule::SetTimeout(int milliseconds) noexcept {
    Call call = begin(Operation::SetTimeout);
    call.values = {milliseconds};
    timeout_ = milliseconds;
    record(std::move(call));
}

void SimulatedModule::SetStartupOption(int option) noexcept {
    Call call = begin(Operation::SetStartupOption);
    call.values = {option};
    startupOption_ = option;
    record(std::move(call));
}

bool SimulatedModule::OpenLink() noexcept {
    Call call = begin(Operation::OpenLink);
    // Opening needs a successful identification, a module that is not in its boot loader, no
    // refusal set by a test and a module still plugged in. With the link already open this block
    // is skipped, so a second call returns true without a second connection event.
    if (!linkOpen_ && identified_ && !profile_.identity.bootLoader && !refuseOpen_ && !unplugged_) {
        linkOpen_ = true;
        post(kEventConnected, 0);
    }
    call.result = linkOpen_;
    record(std::move(call));
    return linkOpen_;
}

void SimulatedModule::CloseLink() noexcept {
    // The event goes out only for a link that was open. The identification is kept, so OpenLink
    // can succeed again without a new scan.
    if (linkOpen_) {
        linkOpen_ = false;
        post(kEventDisconnected, 0);
    }
    record(begin(Operation::CloseLink));
}

bool SimulatedModule::IsLinkOpen() noexcept {
    Call call = begin(Operation::IsLinkOpen);
    call.result = linkOpen_;
    record(std::move(call));
    return linkOpen_;
}

// ---- Identity and status ---------------------------------------------------------------------

bool SimulatedModule::answersAtBaud() const {
    // baud_ is -1 until SetBaudRate is called, which matches none of the indexes 0 to 9 that a
    // scenario can list.
    return profile_.bauds.contains(baud_);
}

// One port, the profile's modulePort, can answer. On failure neither the caller's identification
// nor the last answered port is touched.
bool SimulatedModule::identifyAt(int port, DeviceIdentification& identification) {
    if (port != profile_.modulePort || unplugged_ || !answersAtBaud())
        return false;
    identification = profile_.identity.bytes();
    answeredPort_ = port;
    return true;
}

bool SimulatedModule::Identify(DeviceIdentification& identification) noexcept {
    Call call = begin(Operation::Identify);
    bool found = false;
    // The event for a port is posted before the port is tried, and the scan stops at the first
    // answer. With four ports and the module on port 2, the sink sees 0, 1 and 2. A modulePort at
    // or beyond portCount is never found.
    for (int port = 0; port < profile_.portCount && !found; ++port) {
        post(kEventScanningPort, port);
        found = identifyAt(port, identification);
    }
    // A failed scan also cancels an earlier success, so OpenLink depends on the latest attempt.
    identified_ = found;
    if (found)
        call.values.assign(identification.begin(), identification.end());
    call.result = found;
    record(std::move(call));
    return found;
}

bool SimulatedModule::IdentifyOnPort(DeviceIdentification& identification, int firstPort,
                                     int lastPort) noexcept {
    Call call = begin(Operation::IdentifyOnPort);
    // The log keeps the range as asked for, before it is cut to the ports that exist.
    call.indices = {firstPort, lastPort};
    bool found = false;
    // Both ends are included. With four ports, a range of -1 to 10 tries 0 to 3, and a range whose
    // first port is above its last tries none and fails. No scanning events are posted here,
    // unlike in Identify.
    for (int port = std::max(firstPort, 0); port <= lastPort && port < profile_.portCount && !found;
         ++port)
        found = identifyAt(port, identification);
    identified_ = found;
    if (found)
        call.values.assign(identification.begin(), identification.end());
    call.result = found;
    record(std::move(call));
    return found;
}

// Reports the status of the latest transfer, or the clean status before the first one. Asking does
// not reset it.
std::int32_t SimulatedModule::GetLastStatus() noexcept {
    Call call = begin(Operation::GetLastStatus);
    call.result = lastStatus_;
    record(std::move(call));
    return lastStatus_;
}

int SimulatedModule::GetProtocolVersion() noexcept {
    Call call = begin(Operation::GetProtocolVersion);
    call.result = profile_.protocolVersion;
    record(std::move(call));
    return profile_.protocolVersion;
}

bool SimulatedModule::HasWirelessAdapter() noexcept {
    Call call = begin(Operation::HasWirelessAdapter);
    call.result = profile_.wireless;
    record(std::move(call));
    return profile_.wireless;
}

int SimulatedModule::WirelessAction() noexcept {
    record(begin(Operation::WirelessAction));
    return 0;
}

// ---- Transfers -------------------------------------------------------------------------------

void SimulatedModule::sendFrames(const Call& call) {
    // Without a listener the frame would be thrown away, so it is not built.
    if (!port_.OnBeforeSend && !port_.OnSent)
        return;
    // Layout: mark, operation, four command bytes low byte first, page, then a 16-bit word per
    // index and value. Writing 0x1234 to element 3 thus gives 7 + 2 + 2 = 11 bytes, the last four
    // being 03 00 34 12. A read has no values at this point, so its frame ends after the indices.
    std::vector<std::uint8_t> frame{kRequestMark, std::uint8_t(call.operation)};
    for (int shift = 0; shift < 32; shift += 8)
        frame.push_back(std::uint8_t((call.cmd >> shift) & 0xFF));
    frame.push_back(call.page);
    for (std::int32_t index : call.indices)
        appendWord(frame, index);
    for (std::int32_t value : call.values)
        appendWord(frame, value);
    // Handlers must not throw: the public transfers are noexcept, so an exception passing through
    // them would end the program.
    if (port_.OnBeforeSend)
        port_.OnBeforeSend(frame.data(), frame.size());
    if (port_.OnSent)
        port_.OnSent(frame.data(), frame.size());
}

// The handler is called even when nothing came back, with a size of 0, and must not read the
// pointer then. Otherwise the frame holds the mark, the low byte of the status and the returned
// values as words.
void SimulatedModule::receiveFrame(const Answer& answer,
                                   const std::vector<std::int32_t>& returned) {
    if (!port_.OnReceived)
        return;
    // A module that does not answer sends nothing back.
    std::vector<std::uint8_t> frame;
    if (!(answer.status & kStatusNoAnswer)) {
        frame = {kAnswerMark, std::uint8_t(answer.status)};
        for (std::int32_t value : returned)
            appendWord(frame, value);
    }
    port_.OnReceived(frame.data(), frame.size());
}

// Chooses the key that a fault was planned under: address, packet code or parameter code.
// Operations by address must have their index filled in before this, since front() on an empty
// vector is undefined.
std::optional<InjectedAnswer> SimulatedModule::injectedAnswer(const Call& call,
                                                              Direction direction) {
    if (isByAddress(call.operation))
        return faults_.takeForAddress(call.indices.front(), direction);
    if (call.operation == Operation::ReadPacket)
        return faults_.takeForPacket(codeByte(call.cmd));
    return faults_.takeForCode(call.code, direction);
}

// The request frame is sent even with the link closed. serve runs only when the link is open and
// no fault was injected; otherwise the store and the caller's output stay untouched.
template <class Serve>
bool SimulatedModule::transfer(Call call, Direction direction, Serve serve) {
    sendFrames(call);
    std::vector<std::int32_t> returned;
    Answer answer;
    if (!linkOpen_) {
        // Writes with the link closed are accepted and dropped: loading a file offline goes
        // through the same writes as loading it into a module.
        answer = direction == Direction::Read ? Answer{false, kStatusNoAnswer}
                                              : Answer{true, kStatusClean};
    } else if (std::optional<InjectedAnswer> injected = injectedAnswer(call, direction)) {
        // The injected answer stands in for serve, whatever its result: a write reported as
        // successful stores nothing, and a scripted packet stays queued for the next read.
        answer = {injected->result, injected->status};
    } else {
        answer = serve(returned);
    }
    // Set before the receive handler runs, so a handler that asks GetLastStatus gets the status of
    // this transfer and not of the one before.
    lastStatus_ = answer.status;
    receiveFrame(answer, returned);
    // Only a read takes its logged values from the answer. A write already carries what was sent,
    // and that must stay in the log even when the write is refused.
    if (direction == Direction::Read)
        call.values = std::move(returned);
    call.result = answer.result;
    call.status = answer.status;
    record(std::move(call));
    return answer.result;
}

Call SimulatedModule::beginTransfer(Operation operation, std::uint32_t cmd) const {
    Call call = begin(operation);
    call.cmd = cmd;
    call.code = unpagedCode(cmd);
    return call;
}

// Paged and unpaged forms are logged under the same Operation; the paged flag and the page tell
// them apart. The code is derived from command and page together.
Call SimulatedModule::beginPaged(Operation operation, std::uint32_t cmd, std::uint8_t page) const {
    Call call = begin(operation);
    call.paged = true;
    call.cmd = cmd;
    call.page = page;
    call.code = pagedCode(cmd, page);
    return call;
}

bool SimulatedModule::readSingle(Call call, std::span<std::int32_t> out) {
    // The code and command are copied out first because call is moved into transfer before the
    // lambda runs. Capturing by reference is enough, since transfer runs the lambda before it
    // returns. The helpers below follow the same pattern.
    const int code = call.code;
    const std::uint32_t cmd = call.cmd;
    return transfer(std::move(call), Direction::Read, [&](std::vector<std::int32_t>& returned) {
        return store_.readSingle(code, cmd, out, returned);
    });
}

bool SimulatedModule::readElement(Call call, std::span<std::int32_t> out, std::int32_t index) {
    const int code = call.code;
    const std::uint32_t cmd = call.cmd;
    // The index goes into the frame and the log as given; no range check happens here, the store
    // gets it unchanged.
    call.indices = {index};
    return transfer(std::move(call), Direction::Read, [&](std::vector<std::int32_t>& returned) {
        return store_.readElement(code, cmd, out, index, returned);
    });
}

bool SimulatedModule::readMatrixElement(Call call, std::int32_t& out, std::int32_t row,
                                        std::int32_t col) {
    const int code = call.code;
    const std::uint32_t cmd = call.cmd;
    // The row comes before the column, in the frame as in the log.
    call.indices = {row, col};
    return transfer(std::move(call), Direction::Read, [&](std::vector<std::int32_t>& returned) {
        return store_.readMatrixElement(code, cmd, out, row, col, returned);
    });
}

bool SimulatedModule::writeSingle(Call call, std::int32_t raw) {
    const int code = call.code;
    const std::uint32_t cmd = call.cmd;
    // Set before transfer, so the request frame and the log show the value even if the link is
    // closed or the write fails.
    call.values = {raw};
    return transfer(std::move(call), Direction::Write,
                    [&](std::vector<std::int32_t>&) { return store_.writeSingle(code, cmd, raw); });
}

bool SimulatedModule::writeBlock(Call call, std::span<const std::int32_t> raw) {
    const int code = call.code;
    const std::uint32_t cmd = call.cmd;
    // The log needs its own copy, as the span belongs to the caller. It keeps the full 32-bit
    // values while the frame carries 16 bits of each: three values make a frame of 7 + 6 = 13
    // bytes.
    call.values.assign(raw.begin(), raw.end());
    return transfer(std::move(call), Direction::Write,
                    [&](std::vector<std::int32_t>&) { return store_.writeBlock(code, cmd, raw); });
}

bool SimulatedModule::writeElement(Call call, std::int32_t index, std::int32_t raw) {
    const int code = call.code;
    const std::uint32_t cmd = call.cmd;
    call.indices = {index};
    call.values = {raw};
    return transfer(std::move(call), Direction::Write, [&](std::vector<std::int32_t>&) {
        return store_.writeElement(code, cmd, index, raw);
    });
}

bool SimulatedModule::writeMatrixElement(Call call, std::int32_t row, std::int32_t col,
                                         std::int32_t raw) {
    const int code = call.code;
    const std::uint32_t cmd = call.cmd;
    call.indices = {row, col};
    call.values = {raw};
    return transfer(std::move(call), Direction::Write, [&](std::vector<std::int32_t>&) {
        return store_.writeMatrixElement(code, cmd, row, col, raw);
    });
}

bool SimulatedModule::writeRow(Call call, std::span<const std::int32_t> raw, std::int32_t row) {
    const int code = call.code;
    const std::uint32_t cmd = call.cmd;
    // The single index is the row, and the values are the cells written to it.
    call.indices = {row};
    call.values.assign(raw.begin(), raw.end());
    return transfer(std::move(call), Direction::Write, [&](std::vector<std::int32_t>&) {
        return store_.writeRow(code, cmd, raw, row);
    });
}

bool SimulatedModule::ReadSingle(std::uint32_t cmd, std::span<std::int32_t> out) noexcept {
    return readSingle(beginTransfer(Operation::ReadSingle, cmd), out);
}

bool SimulatedModule::ReadSingleEx(std::uint32_t cmd, std::uint8_t page,
                                   std::span<std::int32_t> out) noexcept {
    return readSingle(beginPaged(Operation::ReadSingle, cmd, page), out);
}

bool SimulatedModule::ReadElement(std::uint32_t cmd, std::span<std::int32_t> out,
                                  std::int32_t index) noexcept {
    return readElement(beginTransfer(Operation::ReadElement, cmd), out, index);
}

bool SimulatedModule::ReadElementEx(std::uint32_t cmd, std::uint8_t page,
                                    std::span<std::int32_t> out, std::int32_t index) noexcept {
    return readElement(beginPaged(Operation::ReadElement, cmd, page), out, index);
}

bool SimulatedModule::ReadMatrixElement(std::uint32_t cmd, std::int32_t& out, std::int32_t row,
                                        std::int32_t col) noexcept {
    return readMatrixElement(beginTransfer(Operation::ReadMatrixElement, cmd), out, row, col);
}

bool SimulatedModule::ReadMatrixElementEx(std::uint32_t cmd, std::uint8_t page, std::int32_t& out,
                                          std::int32_t row, std::int32_t col) noexcept {
    return readMatrixElement(beginPaged(Operation::ReadMatrixElement, cmd, page), out, row, col);
}

bool SimulatedModule::WriteSingle(std::uint32_t cmd, std::int32_t raw) noexcept {
    return writeSingle(beginTransfer(Operation::WriteSingle, cmd), raw);
}

bool SimulatedModule::WriteSingleEx(std::uint32_t cmd, std::uint8_t page,
                                    std::int32_t raw) noexcept {
    return writeSingle(beginPaged(Operation::WriteSingle, cmd, page), raw);
}

bool SimulatedModule::WriteBlock(std::uint32_t cmd, std::span<const std::int32_t> raw) noexcept {
    return writeBlock(beginTransfer(Operation::WriteBlock, cmd), raw);
}

bool SimulatedModule::WriteBlockEx(std::uint32_t cmd, std::uint8_t page,
                                   std::span<const std::int32_t> raw) noexcept {
    return writeBlock(beginPaged(Operation::WriteBlock, cmd, page), raw);
}

bool SimulatedModule::WriteElement(std::uint32_t cmd, std::int32_t index,
                                   std::int32_t raw) noexcept {
    return writeElement(beginTransfer(Operation::WriteElement, cmd), index, raw);
}

bool SimulatedModule::WriteElementEx(std::uint32_t cmd, std::uint8_t page, std::int32_t index,
                                     std::int32_t raw) noexcept {
    return writeElement(beginPaged(Operation::WriteElement, cmd, page), index, raw);
}

bool SimulatedModule::WriteMatrixElement(std::uint32_t cmd, std::int32_t row, std::int32_t col,
                                         std::int32_t raw) noexcept {
    return writeMatrixElement(beginTransfer(Operation::WriteMatrixElement, cmd), row, col, raw);
}

bool SimulatedModule::WriteMatrixElementEx(std::uint32_t cmd, std::uint8_t page, std::int32_t row,
                                           std::int32_t col, std::int32_t raw) noexcept {
    return writeMatrixElement(beginPaged(Operation::WriteMatrixElement, cmd, page), row, col, raw);
}

bool SimulatedModule::WriteRow(std::uint32_t cmd, std::span<const std::int32_t> raw,
                               std::int32_t row) noexcept {
    return writeRow(beginTransfer(Operation::WriteRow, cmd), raw, row);
}

bool SimulatedModule::WriteRowEx(std::uint32_t cmd, std::uint8_t page,
                                 std::span<const std::int32_t> raw, std::int32_t row) noexcept {
    return writeRow(beginPaged(Operation::WriteRow, cmd, page), raw, row);
}

bool SimulatedModule::ReadByAddress(std::uint32_t cmd, std::int32_t address,
                                    std::int32_t& out) noexcept {
    Call call = beginTransfer(Operation::ReadByAddress, cmd);
    // Replaces the parameter code set by beginTransfer: an access by address is logged under the
    // code byte of its command.
    call.code = codeByte(cmd);
    // The address has to be the first index, because injectedAnswer looks there for it.
    call.indices = {address};
    return transfer(std::move(call), Direction::Read, [&](std::vector<std::int32_t>& returned) {
        return store_.readByAddress(cmd, address, out, returned);
    });
}

bool SimulatedModule::WriteByAddress(std::uint32_t cmd, std::int32_t address,
                                     std::int32_t raw) noexcept {
    Call call = beginTransfer(Operation::WriteByAddress, cmd);
    call.code = codeByte(cmd);
    call.indices = {address};
    call.values = {raw};
    return transfer(std::move(call), Direction::Write, [&](std::vector<std::int32_t>&) {
        return store_.writeByAddress(cmd, address, raw);
    });
}

bool SimulatedModule::ReadPacket(std::uint32_t cmd, std::span<std::uint8_t> buf,
                                 std::int32_t& count) noexcept {
    Call call = beginTransfer(Operation::ReadPacket, cmd);
    call.code = codeByte(cmd);
    // Cleared first, so a read that fails for a closed link, a fault or a missing packet reports 0
    // bytes.
    count = 0;
    return transfer(std::move(call), Direction::Read, [&](std::vector<std::int32_t>& returned) {
        // While packet reads are made to fail, neither the script nor the status tick moves on, so
        // the sequence resumes where it stopped.
        if (!failPackets_) {
            takeScriptedPacket(codeByte(cmd));
            // The first read answers the packet as the profile describes it.
            if (profile_.movingStatus && codeByte(cmd) == kStatusCode && statusTick_++ > 0)
                advanceStatusPacket(profile_, statusTick_ - 1);
        }
        // Looked up after the script step, which may have just added or replaced the packet for
        // this code.
        auto packet = profile_.packets.find(codeByte(cmd));
        if (failPackets_ || packet == profile_.packets.end())
            return Answer{false, kStatusNoAnswer};
        // The caller's count is not trusted: only the buffer's size bounds the copy.
        const std::size_t copied = std::min(packet->second.size(), buf.size());
        // A packet of 10 bytes read into a buffer of 4 copies 4 and reports 4. The rest is dropped
        // and the read still succeeds.
        std::copy_n(packet->second.begin(), copied, buf.begin());
        // A claimed count changes only what the caller is told; the copy above and the logged
        // bytes below keep the real size.
        count = packetCountClaim_.value_or(std::int32_t(copied));
        returned.assign(buf.begin(), buf.begin() + std::ptrdiff_t(copied));
        return Answer{true, kStatusClean};
    });
}

// ---- Control API -----------------------------------------------------------------------------

std::optional<std::int32_t> SimulatedModule::cell(int code, std::size_t index) const {
    // Reads the profile without a transfer, so it works with the link closed and leaves no trace
    // in the log or the last status.
    auto it = profile_.parameters.find(code);
    if (it == profile_.parameters.end() || index >= it->second.cells.size())
        return std::nullopt;
    return it->second.cells[index];
}

bool SimulatedModule::setCell(int code, std::size_t index, std::int32_t value) {
    auto it = profile_.parameters.find(code);
    if (it == profile_.parameters.end() || index >= it->second.cells.size())
        return false;
    // Bits outside the mask are dropped and the call still returns true. With a mask of 0xFF,
    // 0x1FF is stored as 0xFF.
    it->second.cells[index] = value & it->second.mask();
    return true;
}

std::optional<std::vector<std::int32_t>> SimulatedModule::entryValues(
    std::string_view entry) const {
    // The namespace is needed: inside the class the plain name would find this method instead of
    // the free function.
    return protozul::entryValues(profile_, entry);
}

std::optional<std::string> SimulatedModule::setEntryValues(std::string_view entry,
                                                           std::span<const std::int32_t> raw) {
    return protozul::setEntryValues(profile_, entry, raw);
}

std::optional<std::uint8_t> SimulatedModule::imageByte(std::uint8_t code,
                                                       std::size_t address) const {
    const ByteImage* image = profile_.imageFor(code);
    // An image of 16 bytes accepts addresses 0 to 15. A code without an image gives nothing, and
    // so does an address past the end.
    if (!image || address >= image->bytes.size())
        return std::nullopt;
    return image->bytes[address];
}

bool SimulatedModule::setImageByte(std::uint8_t code, std::size_t address, std::uint8_t value) {
    ByteImage* image = profile_.imageFor(code);
    if (!image || address >= image->bytes.size())
        return false;
    image->bytes[address] = value;
    return true;
}

// Packets still queued by scriptPackets for this code are kept, so the next answered read would
// replace these bytes with the next of them.
void SimulatedModule::setPacket(std::uint8_t code, std::vector<std::uint8_t> bytes) {
    // Otherwise the second status read could already alter the bytes given here.
    if (code == kStatusCode)
        profile_.movingStatus = false;
    profile_.packets[code] = std::move(bytes);
}

void SimulatedModule::scriptPackets(std::uint8_t code,
                                    std::vector<std::vector<std::uint8_t>> packets) {
    if (code == kStatusCode)
        profile_.movingStatus = false;
    // Replaces what was left of an earlier script for this code. An empty list therefore cancels
    // the script and leaves the current packet in place.
    scriptedPackets_[code].assign(std::make_move_iterator(packets.begin()),
                                  std::make_move_iterator(packets.end()));
}

// Moves the front packet into the profile, where it stays once the queue is empty. A script of A
// and B thus answers three reads with A, B and B.
void SimulatedModule::takeScriptedPacket(std::uint8_t code) {
    auto script = scriptedPackets_.find(code);
    if (script == scriptedPackets_.end() || script->second.empty())
        return;
    profile_.packets[code] = std::move(script->second.front());
    script->second.pop_front();
}

void SimulatedModule::setUnplugged(bool unplugged) {
    unplugged_ = unplugged;
    // Plugging in again restores nothing by itself: the program has to identify the module and
    // open the link anew.
    if (!unplugged)
        return;
    identified_ = false;
    if (linkOpen_) {
        // Cleared before the event is posted, so a sink that calls IsLinkOpen from its handler
        // already sees the link closed.
        linkOpen_ = false;
        post(kEventDisconnected, 0);
    }
}

}  // namespace protozul
