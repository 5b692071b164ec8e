#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "device/link/protocol/CommandWord.h"
#include "device/link/protocol/ProtocolInstance.h"
#include "runtime/protozul/SimulatedModule.h"

namespace simulator_testing {

// Command words as the program builds them for a parameter code.
constexpr std::uint32_t unpaged(int code) {
    return code >= 255 ? std::uint32_t(code - 255) | protocol::kExtendedCodeBit
                       : std::uint32_t(code);
}

struct PagedCommand {
    std::uint32_t cmd;
    std::uint8_t page;
};

constexpr PagedCommand paged(int code) {
    return {std::uint32_t(code & 0xFF) | (code >= 255 ? protocol::kExtendedCodeBit : 0u),
            std::uint8_t(code >> 8)};
}

constexpr std::uint32_t wide(std::uint32_t cmd) {
    return cmd | protocol::kWideBit;
}

constexpr std::uint32_t several(std::uint32_t cmd, int count) {
    return cmd | protocol::kMultiElementBit | (std::uint32_t(count) << protocol::kCountShift);
}

// The notify window of a test: it keeps what was posted, in order.
class RecordingSink final : public DeviceNotifySink {
public:
    std::vector<std::pair<std::int32_t, std::int64_t>> events;    // (code, value)
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;  // (step, mode)

    void PostDeviceEvent(std::int32_t code, std::int64_t value) noexcept override {
        events.emplace_back(code, value);
    }
    void PostDeviceProgress(std::int64_t step, std::int64_t mode) noexcept override {
        progress.emplace_back(step, mode);
    }
};

// A module of `profile`, identified at its first answering baud with its link open.
inline std::unique_ptr<protozul::SimulatedModule> connectedModule(protozul::Profile profile) {
    auto module = std::make_unique<protozul::SimulatedModule>(std::move(profile));
    module->SetBaudRate(*module->profile().bauds.begin());
    DeviceIdentification id{};
    module->Identify(id);
    module->OpenLink();
    return module;
}

}  // namespace simulator_testing
