// Integer texts of ini files and stored settings: any text is either refused or names one 32-bit
// value, and the decimal text of that value names it again.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/files/ini/IniIntegerText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<qint32> value = iniTextToInteger(text);
    if (value && iniTextToInteger(QString::number(*value)) != value)
        std::abort();
    return 0;
}
