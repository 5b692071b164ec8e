// Arbitrary bytes as the decrypted text of a configuration file, through the half of the load
// that applies it: the migrations, every value of both modules and the configuration's name.
// The modules are created once, on the in-process simulated module with its link closed; pauses
// and messages cost nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/files/encrypted/DataBlock.h"
#include "fuzz/support/QuietModules.h"

namespace {

struct Target {
    fuzzing::QuietProcess process;
    fuzzing::QuietModules modules{{60, 1}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Target* target = new Target;
    fuzzing::QuietModules& modules = target->modules;
    TSerialDataModule& serial = modules.serial();
    DataBlock block =
        DataBlock::fromPlain(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    serial.ApplyConfiguration(nullptr, block, QStringLiteral("fuzz.tap"));
    modules.forgetCalls();
    if (serial.LoadingConfiguration || serial.RefreshEnabled())
        std::abort();
    return 0;
}
