// The language library read from the data folder: any bytes either load or are refused, and a
// file that loads is written back byte for byte, which is what keeps every other text intact
// when one text of the library is rewritten.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/text/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const platform::LanguageFileReadResult read = platform::parseLanguageFile(bytes);
    if (!read.file) {
        if (read.error.isEmpty())
            std::abort();
        return 0;
    }
    const auto written = platform::serializeLanguageFile(*read.file);
    if (!written || QByteArrayView(*written) != bytes)
        std::abort();
    return 0;
}
