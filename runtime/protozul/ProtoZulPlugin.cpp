// The three exports of the protocol library. The module they create is chosen by the scenario
// file beside the library, read anew by every creation.

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <variant>

#include "device/link/protocol/ProtocolInstance.h"
#include "platform/ProgramVersion.h"
#include "runtime/protozul/SimulatedModule.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "runtime/protozul/scenario/Scenario.h"
#include "runtime/protozul/scenario/ScenarioFile.h"

#define PROTOZUL_EXPORT extern "C" __attribute__((visibility("default")))

PROTOZUL_EXPORT ProtocolInstance* _CreateClassInstance() noexcept;
PROTOZUL_EXPORT void _DestroyClassInstance(ProtocolInstance* instance) noexcept;
PROTOZUL_EXPORT bool _GetDLLVersion(FILE_VERSION_DATA* version) noexcept;

namespace {

// The folder this library was loaded from: the program's data folder.
std::filesystem::path libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&_CreateClassInstance), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

// The module the scenario file describes: the default scenario without a file, and no module at
// all when the file is malformed.
std::unique_ptr<protozul::SimulatedModule> moduleFromScenario() {
    const std::filesystem::path file = libraryFolder() / protozul::kScenarioFileName;
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored))
        return std::make_unique<protozul::SimulatedModule>(protozul::defaultProfile());

    std::variant<std::string, protozul::ScenarioError> text = protozul::readScenarioFile(file);
    std::variant<protozul::Profile, protozul::ScenarioError> scenario =
        std::holds_alternative<std::string>(text)
            ? protozul::parseScenario(std::get<std::string>(text))
            : std::get<protozul::ScenarioError>(std::move(text));
    if (auto* profile = std::get_if<protozul::Profile>(&scenario))
        return std::make_unique<protozul::SimulatedModule>(std::move(*profile));

    const auto& error = std::get<protozul::ScenarioError>(scenario);
    std::fprintf(stderr, "ProtoZul: %s: offset %zu: %s; no module will answer\n", file.c_str(),
                 error.offset, error.reason.c_str());
    std::fflush(stderr);
    auto absent = std::make_unique<protozul::SimulatedModule>(protozul::builtInProfile());
    absent->setUnplugged(true);
    return absent;
}

}  // namespace

PROTOZUL_EXPORT ProtocolInstance* _CreateClassInstance() noexcept {
    try {
        return moduleFromScenario().release();
    } catch (...) {
        return nullptr;
    }
}

PROTOZUL_EXPORT void _DestroyClassInstance(ProtocolInstance* instance) noexcept {
    delete static_cast<protozul::SimulatedModule*>(instance);
}

PROTOZUL_EXPORT bool _GetDLLVersion(FILE_VERSION_DATA* version) noexcept {
    if (!version)
        return false;
    *version = {1, 0, std::uint32_t(platform::kProgramVersionPatch),
                std::uint32_t(platform::kProgramVersionBuild)};
    return true;
}
