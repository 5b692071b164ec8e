// Any bytes as the file whose end the zip component reads: the result is a message id or the
// two warning bits, and a record it takes lies inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/support/FuzzFile.h"
#include "tests/zip/core/CoreFixture.h"
#include "zip/archive/EndOfCentral.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz_support::inputFile("end.zip", data, size);
    if (path.isEmpty())
        return 0;
    testing_support::CoreOwner owner;
    testing_support::ScriptedOperation core(owner);
    zip::TZAEOC end(core);
    end.SetFileName(path);
    const int result = end.CheckEOC(false);
    if (result > 3 || (result < 0 && (result > -10000 || result < -11700)))
        std::abort();
    if (result >= 0 && (end.EOCOffset < 0 || end.EOCOffset + 22 > qint64(size)))
        std::abort();
    return 0;
}
