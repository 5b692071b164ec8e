#pragma once

// The contract between the program and its protocol library. The library is a plugin built
// apart from the program, so this header holds nothing but the standard library: no Qt, no
// platform layer. No exception may cross the plugin boundary, hence every operation is noexcept.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// The library's version, major first.
struct FILE_VERSION_DATA {
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::uint32_t Release = 0;
    std::uint32_t Build = 0;
};

// What a module says about itself. A running module: customer, type, sub-type, firmware, 0, 0.
// A boot loader: customer, 3, the loader's own type, 0, type, sub-type.
using DeviceIdentification = std::array<std::uint8_t, 6>;

// The serial port behind the instance, owned by the instance. Its hooks see every frame that
// crosses the link; an empty hook is skipped.
struct PortObject {
    using Hook = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
    Hook OnReceived;
    Hook OnBeforeSend;
    Hook OnSent;
};

// Where the library reports to the program's window. The program implements it; the library
// only ever posts, so a call returns at once and never runs window code.
class DeviceNotifySink {
public:
    // WM_DEVICE_EVENT: a device event code and its value.
    virtual void PostDeviceEvent(std::int32_t code, std::int64_t value) noexcept = 0;
    // WM_DEVICE_PROGRESS: mode 0 sets the progress to `step`, any other mode adds `step`.
    virtual void PostDeviceProgress(std::int64_t step, std::int64_t mode) noexcept = 0;

protected:
    ~DeviceNotifySink() = default;
};

namespace protocol {

// Status bits of the last transfer (GetLastStatus).
inline constexpr std::int32_t kStatusClean = 0;
inline constexpr std::int32_t kStatusNoAnswer = 1 << 0;
inline constexpr std::int32_t kStatusRefused = 1 << 1;
inline constexpr std::int32_t kStatusNotDefined = 1 << 2;

// Device event codes that the library posts.
inline constexpr std::int32_t kEventDisconnected = 0;
inline constexpr std::int32_t kEventConnected = 1;
inline constexpr std::int32_t kEventScanningPort = 5;  // value: the zero-based port

inline constexpr std::int64_t kProgressSet = 0;
inline constexpr std::int64_t kProgressAdd = 1;

}  // namespace protocol

// One module behind the library. Buffers are spans: the library never writes past one, and
// refuses a transfer that asks for more than the span holds. The paged forms take the page byte
// right after the command word.
class ProtocolInstance {
public:
    // Port and link.
    virtual int GetPort() noexcept = 0;
    virtual void SetBaudRate(int baudIndex) noexcept = 0;
    virtual void ClosePort() noexcept = 0;
    virtual PortObject* GetPortObject() noexcept = 0;
    // Null: no window.
    virtual void SetNotifyWindow(DeviceNotifySink* sink) noexcept = 0;
    virtual int EnterNormalMode() noexcept = 0;
    virtual int EnterProgrammingMode() noexcept = 0;
    virtual void SetTimeout(int milliseconds) noexcept = 0;
    virtual void SetStartupOption(int option) noexcept = 0;
    virtual bool OpenLink() noexcept = 0;
    virtual void CloseLink() noexcept = 0;
    virtual bool IsLinkOpen() noexcept = 0;

    // Reads.
    virtual bool ReadSingle(std::uint32_t cmd, std::span<std::int32_t> out) noexcept = 0;
    virtual bool ReadElement(std::uint32_t cmd, std::span<std::int32_t> out,
                             std::int32_t index) noexcept = 0;
    virtual bool ReadMatrixElement(std::uint32_t cmd, std::int32_t& out, std::int32_t row,
                                   std::int32_t col) noexcept = 0;
    // Copies at most buf.size() bytes; `count` receives the number copied.
    virtual bool ReadPacket(std::uint32_t cmd, std::span<std::uint8_t> buf,
                            std::int32_t& count) noexcept = 0;
    virtual bool ReadByAddress(std::uint32_t cmd, std::int32_t address,
                               std::int32_t& out) noexcept = 0;

    // Writes.
    virtual bool WriteBlock(std::uint32_t cmd, std::span<const std::int32_t> raw) noexcept = 0;
    virtual bool WriteSingle(std::uint32_t cmd, std::int32_t raw) noexcept = 0;
    virtual bool WriteElement(std::uint32_t cmd, std::int32_t index, std::int32_t raw) noexcept = 0;
    virtual bool WriteMatrixElement(std::uint32_t cmd, std::int32_t row, std::int32_t col,
                                    std::int32_t raw) noexcept = 0;
    virtual bool WriteRow(std::uint32_t cmd, std::span<const std::int32_t> raw,
                          std::int32_t row) noexcept = 0;
    virtual bool WriteByAddress(std::uint32_t cmd, std::int32_t address,
                                std::int32_t raw) noexcept = 0;

    // Paged forms, for modules of protocol version 2.
    virtual bool ReadSingleEx(std::uint32_t cmd, std::uint8_t page,
                              std::span<std::int32_t> out) noexcept = 0;
    virtual bool ReadElementEx(std::uint32_t cmd, std::uint8_t page, std::span<std::int32_t> out,
                               std::int32_t index) noexcept = 0;
    virtual bool ReadMatrixElementEx(std::uint32_t cmd, std::uint8_t page, std::int32_t& out,
                                     std::int32_t row, std::int32_t col) noexcept = 0;
    virtual bool WriteSingleEx(std::uint32_t cmd, std::uint8_t page, std::int32_t raw) noexcept = 0;
    virtual bool WriteBlockEx(std::uint32_t cmd, std::uint8_t page,
                              std::span<const std::int32_t> raw) noexcept = 0;
    virtual bool WriteElementEx(std::uint32_t cmd, std::uint8_t page, std::int32_t index,
                                std::int32_t raw) noexcept = 0;
    virtual bool WriteMatrixElementEx(std::uint32_t cmd, std::uint8_t page, std::int32_t row,
                                      std::int32_t col, std::int32_t raw) noexcept = 0;
    virtual bool WriteRowEx(std::uint32_t cmd, std::uint8_t page, std::span<const std::int32_t> raw,
                            std::int32_t row) noexcept = 0;

    // Identity and status.
    virtual bool Identify(DeviceIdentification& identification) noexcept = 0;
    virtual bool IdentifyOnPort(DeviceIdentification& identification, int firstPort,
                                int lastPort) noexcept = 0;
    // Status bits of the last transfer only.
    virtual std::int32_t GetLastStatus() noexcept = 0;
    // 2 for modules whose codes are paged.
    virtual int GetProtocolVersion() noexcept = 0;
    virtual bool HasWirelessAdapter() noexcept = 0;
    virtual int WirelessAction() noexcept = 0;

    // Programming. The image block travels whole: a 4-byte little-endian length, then the text.
    // 0 is success.
    virtual void SetProgrammingType(int type) noexcept = 0;
    virtual int ProgramFirmware(std::span<const std::uint8_t> block, int parameter, int reserved1,
                                int reserved2) noexcept = 0;
    virtual int ProgramFirmwareAlt(std::span<const std::uint8_t> block, int parameter,
                                   int reserved1, int reserved2) noexcept = 0;

protected:
    // Only the library's _DestroyClassInstance deletes an instance.
    virtual ~ProtocolInstance() = default;
};

// The library's three exports.
using TCreateClassInstance = ProtocolInstance* (*)() noexcept;
using TDestroyClassInstance = void (*)(ProtocolInstance* instance) noexcept;
using TGetDLLVersion = bool (*)(FILE_VERSION_DATA* version) noexcept;

namespace protocol {

inline constexpr const char* kCreateClassInstanceExport = "_CreateClassInstance";
inline constexpr const char* kDestroyClassInstanceExport = "_DestroyClassInstance";
inline constexpr const char* kGetDLLVersionExport = "_GetDLLVersion";

}  // namespace protocol
