// Patterns and values from anywhere: any pair lays out without fault, the text stays bounded by
// the pattern, and a plain fixed pattern reads back within half a unit of its last digit.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/text/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double value = 0;
    if (size < sizeof value)
        return 0;
    std::memcpy(&value, data, sizeof value);
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(data + sizeof value),
                                              qsizetype(size - sizeof value));
    for (const platform::FormatSettings settings :
         {platform::FormatSettings{u'.', u','}, platform::FormatSettings{u',', u'.'}}) {
        // Each placeholder gives a digit and at most one group separator; the digits beyond the
        // placeholders, sign and exponent add a few dozen characters.
        if (platform::formatFloat(pattern, value, settings).size() > 2 * pattern.size() + 64)
            std::abort();
        if (!std::isfinite(value) || std::abs(value) >= 1e18)
            continue;
        const int places = data[0] % 8;
        const QString fixed = QStringLiteral("0.") + QString(places, u'0');
        const auto back =
            platform::textToFloat(platform::formatFloat(fixed, value, settings), settings);
        const double unit = std::pow(10.0, -places);
        if (!back || std::abs(*back - value) > unit / 2 + std::abs(value) * 1e-15)
            std::abort();
    }
    return 0;
}
