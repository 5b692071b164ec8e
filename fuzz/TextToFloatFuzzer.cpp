// Typed numbers and numbers read from files: any text either parses or is refused, and a
// parsed number shown again reads back to a number that shows the same way.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/text/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const platform::FormatSettings settings :
         {platform::FormatSettings{u'.', u','}, platform::FormatSettings{u',', u'.'}}) {
        const auto value = platform::textToFloat(text, settings);
        if (!value)
            continue;
        if (!std::isfinite(*value))
            std::abort();
        const QString shown = platform::floatToText(*value, settings);
        const auto again = platform::textToFloat(shown, settings);
        if (!again || platform::floatToText(*again, settings) != shown)
            std::abort();
    }
    if (const auto fileValue = platform::fileTextToFloat(text)) {
        const auto back = platform::fileTextToFloat(platform::fileFloatToText(*fileValue, 17));
        if (!back || *back != *fileValue)
            std::abort();
    }
    platform::truncToInt32(platform::textToFloat(text).value_or(NAN));
    return 0;
}
