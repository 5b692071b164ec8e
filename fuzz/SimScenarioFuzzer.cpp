// Arbitrary bytes as the simulated module's scenario file: the reader must end in a profile the
// module can serve or in an error that points inside the text, and never crash.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "device/link/protocol/CommandWord.h"
#include "runtime/protozul/SimulatedModule.h"
#include "runtime/protozul/scenario/Scenario.h"

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Reads every cell of every parameter, the byte images at their edges and the status packet the
// way the program would, through a module that serves the profile, so that a profile the reader
// let through (either form) cannot trip up the store.
void serve(protozul::Profile profile) {
    for (const auto& [code, parameter] : profile.parameters) {
        require(parameter.width == 1 || parameter.width == 2);
        require(!parameter.cells.empty());
        require(parameter.cells.size() % std::size_t(parameter.columns) == 0);
    }
    require(profile.modulePort < profile.portCount);

    protozul::SimulatedModule module(std::move(profile));
    for (int baud = 0; baud <= 9; ++baud) {
        module.SetBaudRate(baud);
        DeviceIdentification id{};
        if (module.Identify(id))
            break;
    }
    module.OpenLink();
    std::int32_t cells[256];
    for (const auto& [code, parameter] : module.profile().parameters) {
        std::uint32_t cmd = std::uint32_t(code & 0xFF) |
                            (parameter.width == 2 ? protocol::kWideBit : 0u) |
                            (code >= 255 ? protocol::kExtendedCodeBit : 0u);
        const int count = int(std::min<std::size_t>(parameter.cells.size(), 255));
        cmd |= protocol::kMultiElementBit | std::uint32_t(count) << protocol::kCountShift;
        module.ReadSingleEx(cmd, std::uint8_t(code >> 8), cells);
        module.ReadElementEx(cmd, std::uint8_t(code >> 8), cells, 0);
    }
    for (const protozul::ByteImage& image : module.profile().images) {
        require(!image.codes.empty() && !image.bytes.empty());
        const auto last = std::int32_t(image.bytes.size());
        for (std::int32_t address : {0, last - 2, last - 1, last}) {
            module.ReadByAddress(image.codes.front() | protocol::kWideBit, address, cells[0]);
            module.WriteByAddress(image.codes.back(), address, 0x5A);
        }
    }
    std::uint8_t packet[252];
    std::int32_t length = 0;
    module.ReadPacket(0, packet, length);
    require(length >= 0 && std::size_t(length) <= sizeof packet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = protozul::parseScenario(text);
    if (auto* error = std::get_if<protozul::ScenarioError>(&result)) {
        require(!error->reason.empty());
        require(error->offset <= size);
        return 0;
    }
    serve(std::get<protozul::Profile>(std::move(result)));
    return 0;
}
