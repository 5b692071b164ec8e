// A configuration's decrypted text loaded into a connected module: every value of the module's
// family is written to the in-process simulated module, whose checks answer as a module would.
// The first byte picks the module type (its value modulo the number of types, so the seeds
// start with a digit), the rest is the text. Each type's modules are created once, with the
// link open; pauses and messages cost nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "device/files/encrypted/DataBlock.h"
#include "fuzz/support/QuietModules.h"

namespace {

struct Target {
    fuzzing::QuietModules& modulesOf(std::size_t index) {
        std::unique_ptr<fuzzing::QuietModules>& modules = connected[index];
        if (!modules) {
            modules = std::make_unique<fuzzing::QuietModules>(fuzzing::kModuleTypes[index]);
            if (!modules->openLink())
                std::abort();
        }
        return *modules;
    }

    fuzzing::QuietProcess process;
    std::array<std::unique_ptr<fuzzing::QuietModules>, fuzzing::kModuleTypes.size()> connected;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static Target* target = new Target;
    fuzzing::QuietModules& modules = target->modulesOf(data[0] % fuzzing::kModuleTypes.size());
    TSerialDataModule& serial = modules.serial();
    DataBlock block = DataBlock::fromPlain(
        QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    serial.ApplyConfiguration(nullptr, block, QStringLiteral("fuzz.tap"));
    modules.forgetCalls();
    if (serial.LoadingConfiguration || serial.RefreshEnabled() || !serial.LinkIsOpen())
        std::abort();
    return 0;
}
