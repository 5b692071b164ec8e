// Any bytes as an archive the component lists, each listed name then asked of the engine as a
// stream target: the engine takes the entry of that very name, perhaps to refuse it with a code
// of its own, or refuses the whole archive; it never takes another entry, nor finds nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/support/EngineCaller.h"
#include "fuzz/support/FuzzFile.h"
#include "runtime/zipengine/archive/ArchiveSource.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/engine/ZipEngineAbi.h"

namespace {

// Each name is one run over the whole archive.
constexpr int kNamesAsked = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz_support::inputFile("listed.zip", data, size);
    if (path.isEmpty())
        return 0;
    testing_support::WorkerArchiver zip;
    zip.SetUseDirOnlyEntries(true);
    zip.SetZipFileName(path);
    const zipengine::MemorySource source(data, size);
    for (int i = 0; i < std::min(zip.Count(), kNamesAsked); ++i) {
        const std::u16string name = zip.DirEntry(i)->FileName().toStdU16String();
        fuzz_support::EngineCaller caller;
        caller.includes = {u"0:" + name};
        caller.password = "secret";
        const std::int32_t result = caller.runOn(source);
        if (result < 0 && caller.taken.empty())
            continue;
        const bool nothingFound = std::find(caller.skips.begin(), caller.skips.end(),
                                            zip::engine::abi::kNothingFound) != caller.skips.end();
        if (caller.taken != std::vector<std::u16string>{name} || nothingFound)
            std::abort();
    }
    return 0;
}
