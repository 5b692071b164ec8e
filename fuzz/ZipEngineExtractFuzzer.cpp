// Any bytes as an archive for the zip engine: every entry into a capped buffer, then a test run
// over all of them. No entry may give more than it declared, nor a run more than deflate's
// ratio allows over the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/support/EngineCaller.h"
#include "runtime/zipengine/archive/ArchiveSource.h"
#include "runtime/zipengine/archive/EntryData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zipengine::MemorySource source(data, size);
    fuzz_support::EngineCaller extract;
    extract.includes = {u"0:*"};
    extract.password = "secret";
    extract.runOn(source);
    fuzz_support::EngineCaller test;
    test.options = 0x20 | 0x8;
    test.runOn(source);
    if (extract.total > zipengine::kDeflateRatioLimit * size ||
        test.total > zipengine::kDeflateRatioLimit * size)
        std::abort();
    return 0;
}
