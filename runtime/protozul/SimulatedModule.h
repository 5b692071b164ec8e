#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/link/protocol/FirmwareImage.h"
#include "device/link/protocol/ProtocolInstance.h"
#include "runtime/protozul/CallLog.h"
#include "runtime/protozul/FaultPlan.h"
#include "runtime/protozul/Profile.h"
#include "runtime/protozul/parameters/ParameterStore.h"

namespace protozul {

// Where the module's firmware writes stand. A boot loader identifies as such; programming mode
// lasts from EnterProgrammingMode to EnterNormalMode.
enum class ModuleState { Normal, Programming, BootLoader };

// What both programming entries answer. 0 is success; each refusal has its own code.
namespace programming {
inline constexpr int kAccepted = 0;
inline constexpr int kBadBlock = 1;              // the length prefix does not match the block
inline constexpr int kWrongProgrammingType = 2;  // unlike the module's (4, 5 or 7)
inline constexpr int kWrongParameter = 3;        // unlike the module's (2, 32 or 58)
inline constexpr int kBadRecord = 4;             // a line or checksum, or the type-7 first line
inline constexpr int kNoTerminator = 5;
inline constexpr int kUnreadableHeader = 6;
inline constexpr int kNotInProgrammingMode = 7;  // firmware in normal state
inline constexpr int kWrongDeviceType = 8;       // neither a loader in normal state nor the type
inline constexpr int kWriteFailed = 9;           // injected

// Where a programming call keeps what it was given and what it left, in Call::values.
inline constexpr std::size_t kParameterValue = 0;
inline constexpr std::size_t kBlockSizeValue = 3;
inline constexpr std::size_t kTypeValue = 4;
inline constexpr std::size_t kStateAfterValue = 5;
}  // namespace programming

// A module behind the protocol interface, simulated from a profile. Deterministic: no clock, no
// randomness, no sleeping. Besides the interface it offers a control API for tests.
class SimulatedModule final : public ProtocolInstance {
public:
    // Answers whether the program holds its connection lock, asked at every call.
    using LockProbe = std::function<bool()>;

    explicit SimulatedModule(Profile profile,
                             std::shared_ptr<CallLog> log = std::make_shared<CallLog>(),
                             LockProbe lockProbe = {});
    ~SimulatedModule() override;
    SimulatedModule(const SimulatedModule&) = delete;
    SimulatedModule& operator=(const SimulatedModule&) = delete;

    // Port and link.
    int GetPort() noexcept override;
    void SetBaudRate(int baudIndex) noexcept override;
    void ClosePort() noexcept override;
    PortObject* GetPortObject() noexcept override;
    void SetNotifyWindow(DeviceNotifySink* sink) noexcept override;
    int EnterNormalMode() noexcept override;
    int EnterProgrammingMode() noexcept override;
    void SetTimeout(int milliseconds) noexcept override;
    void SetStartupOption(int option) noexcept override;
    bool OpenLink() noexcept override;
    void CloseLink() noexcept override;
    bool IsLinkOpen() noexcept override;

    // Transfers.
    bool ReadSingle(std::uint32_t cmd, std::span<std::int32_t> out) noexcept override;
    bool ReadElement(std::uint32_t cmd, std::span<std::int32_t> out,
                     std::int32_t index) noexcept override;
    bool ReadMatrixElement(std::uint32_t cmd, std::int32_t& out, std::int32_t row,
                           std::int32_t col) noexcept override;
    bool ReadPacket(std::uint32_t cmd, std::span<std::uint8_t> buf,
                    std::int32_t& count) noexcept override;
    bool ReadByAddress(std::uint32_t cmd, std::int32_t address,
                       std::int32_t& out) noexcept override;
    bool WriteBlock(std::uint32_t cmd, std::span<const std::int32_t> raw) noexcept override;
    bool WriteSingle(std::uint32_t cmd, std::int32_t raw) noexcept override;
    bool WriteElement(std::uint32_t cmd, std::int32_t index, std::int32_t raw) noexcept override;
    bool WriteMatrixElement(std::uint32_t cmd, std::int32_t row, std::int32_t col,
                            std::int32_t raw) noexcept override;
    bool WriteRow(std::uint32_t cmd, std::span<const std::int32_t> raw,
                  std::int32_t row) noexcept override;
    bool WriteByAddress(std::uint32_t cmd, std::int32_t address,
                        std::int32_t raw) noexcept override;
    bool ReadSingleEx(std::uint32_t cmd, std::uint8_t page,
                      std::span<std::int32_t> out) noexcept override;
    bool ReadElementEx(std::uint32_t cmd, std::uint8_t page, std::span<std::int32_t> out,
                       std::int32_t index) noexcept override;
    bool ReadMatrixElementEx(std::uint32_t cmd, std::uint8_t page, std::int32_t& out,
                             std::int32_t row, std::int32_t col) noexcept override;
    bool WriteSingleEx(std::uint32_t cmd, std::uint8_t page, std::int32_t raw) noexcept override;
    bool WriteBlockEx(std::uint32_t cmd, std::uint8_t page,
                      std::span<const std::int32_t> raw) noexcept override;
    bool WriteElementEx(std::uint32_t cmd, std::uint8_t page, std::int32_t index,
                        std::int32_t raw) noexcept override;
    bool WriteMatrixElementEx(std::uint32_t cmd, std::uint8_t page, std::int32_t row,
                              std::int32_t col, std::int32_t raw) noexcept override;
    bool WriteRowEx(std::uint32_t cmd, std::uint8_t page, std::span<const std::int32_t> raw,
                    std::int32_t row) noexcept override;

    // Identity and status.
    bool Identify(DeviceIdentification& identification) noexcept override;
    bool IdentifyOnPort(DeviceIdentification& identification, int firstPort,
                        int lastPort) noexcept override;
    std::int32_t GetLastStatus() noexcept override;
    int GetProtocolVersion() noexcept override;
    bool HasWirelessAdapter() noexcept override;
    int WirelessAction() noexcept override;

    // Programming.
    void SetProgrammingType(int type) noexcept override;
    int ProgramFirmware(std::span<const std::uint8_t> block, int parameter, int reserved1,
                        int reserved2) noexcept override;
    int ProgramFirmwareAlt(std::span<const std::uint8_t> block, int parameter, int reserved1,
                           int reserved2) noexcept override;

    // Control API.
    const Profile& profile() const { return profile_; }
    void setProfile(Profile profile) { profile_ = std::move(profile); }
    // A cell of a parameter, or nothing when the code or cell does not exist.
    std::optional<std::int32_t> cell(int code, std::size_t index) const;
    // Sets an existing cell, masked to the parameter's width; false when there is none.
    bool setCell(int code, std::size_t index, std::int32_t value);
    // The raw values of a dictionary entry the module holds, when its profile was shaped from
    // the dictionary (see dictionaryProfile and setEntryValues).
    std::optional<std::vector<std::int32_t>> entryValues(std::string_view entry) const;
    std::optional<std::string> setEntryValues(std::string_view entry,
                                              std::span<const std::int32_t> raw);
    std::optional<std::uint8_t> imageByte(std::uint8_t code, std::size_t address) const;
    bool setImageByte(std::uint8_t code, std::size_t address, std::uint8_t value);
    // A status packet given here or scripted stops the moving one.
    void setPacket(std::uint8_t code, std::vector<std::uint8_t> bytes);
    // Packets that the next answered reads of `code` return one after the other, one per poll
    // tick; the last one then stays, as setPacket would leave it.
    void scriptPackets(std::uint8_t code, std::vector<std::vector<std::uint8_t>> packets);

    FaultPlan& faults() { return faults_; }
    void refuseOpenLink(bool refuse) { refuseOpen_ = refuse; }
    // Unplugging closes an open link (posting the disconnection) and makes identification fail.
    void setUnplugged(bool unplugged);
    void failPacketReads(bool fail) { failPackets_ = fail; }
    // A faulty library: successful packet reads report this byte count, whatever they copied.
    void claimPacketCount(std::optional<std::int32_t> count) { packetCountClaim_ = count; }
    // The next image that is accepted fails at its data record `record` (1-based, counted over
    // the image's S1 to S3 records; beyond the last, at the terminator): the module keeps its
    // state and identity, and the progress stops where the write stopped.
    void failProgrammingAt(std::size_t record) { failAtRecord_ = record; }
    // The `k`th programming call from now (1-based) answers `code` and writes nothing, as a
    // library that loses the module in the middle of a sequence.
    void failProgrammingCall(std::size_t k, int code) { failingCall_ = FailingCall{k, code}; }
    void setLockProbe(LockProbe probe) { lockProbe_ = std::move(probe); }

    CallLog& log() { return *log_; }
    int baudIndex() const { return baud_; }
    int timeout() const { return timeout_; }
    int startupOption() const { return startupOption_; }
    int programmingType() const { return programmingType_; }
    bool inProgrammingMode() const { return programmingMode_; }
    ModuleState state() const;

private:
    Call begin(Operation operation) const;
    Call beginTransfer(Operation operation, std::uint32_t cmd) const;
    Call beginPaged(Operation operation, std::uint32_t cmd, std::uint8_t page) const;
    void record(Call call);
    void post(std::int32_t code, std::int64_t value);

    // Makes the next scripted packet of `code`, if any, the one its reads return.
    void takeScriptedPacket(std::uint8_t code);

    bool answersAtBaud() const;
    bool identifyAt(int port, DeviceIdentification& identification);

    // Runs one transfer: the frames, the link and fault rules, then `serve` when the module is
    // there to answer. Returns the transfer's result.
    template <class Serve>
    bool transfer(Call call, Direction direction, Serve serve);
    std::optional<InjectedAnswer> injectedAnswer(const Call& call, Direction direction);
    void sendFrames(const Call& call);
    void receiveFrame(const Answer& answer, const std::vector<std::int32_t>& returned);

    // The unpaged and paged forms of each transfer differ only in how `call` names the code.
    bool readSingle(Call call, std::span<std::int32_t> out);
    bool readElement(Call call, std::span<std::int32_t> out, std::int32_t index);
    bool readMatrixElement(Call call, std::int32_t& out, std::int32_t row, std::int32_t col);
    bool writeSingle(Call call, std::int32_t raw);
    bool writeBlock(Call call, std::span<const std::int32_t> raw);
    bool writeElement(Call call, std::int32_t index, std::int32_t raw);
    bool writeMatrixElement(Call call, std::int32_t row, std::int32_t col, std::int32_t raw);
    bool writeRow(Call call, std::span<const std::int32_t> raw, std::int32_t row);

    int program(Operation operation, std::span<const std::uint8_t> block, int parameter,
                int reserved1, int reserved2);
    int acceptImage(std::span<const std::uint8_t> block, int parameter);
    int write(std::size_t dataRecords);
    void restart(const firmware::HeaderFields& fields);
    void enterBootLoader(std::uint8_t kind);

    Profile profile_;
    ParameterStore store_{profile_};
    std::map<std::uint8_t, std::deque<std::vector<std::uint8_t>>> scriptedPackets_;
    FaultPlan faults_;
    std::shared_ptr<CallLog> log_;
    LockProbe lockProbe_;
    PortObject port_;
    DeviceNotifySink* sink_ = nullptr;

    int baud_ = -1;
    int answeredPort_ = -1;
    bool identified_ = false;
    bool linkOpen_ = false;
    bool unplugged_ = false;
    bool refuseOpen_ = false;
    bool failPackets_ = false;
    std::optional<std::int32_t> packetCountClaim_;
    bool programmingMode_ = false;
    int timeout_ = 0;
    int startupOption_ = 0;
    int programmingType_ = 0;
    std::optional<std::size_t> failAtRecord_;
    struct FailingCall {
        std::size_t remaining;
        int code;
    };
    std::optional<FailingCall> failingCall_;
    // Answered status-packet reads so far: what moves the status packet.
    std::uint64_t statusTick_ = 0;
    std::int32_t lastStatus_ = protocol::kStatusClean;
};

}  // namespace protozul
