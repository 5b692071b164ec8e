// Texts that device values read from configuration files and HCF lines: every text either
// gives a value or is refused, and a value taken from a file is the one the text names; an
// empty one leaves the value as it was.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/ini/MemIniData.h"
#include "device/values/TZulNumber.h"
#include "device/values/ValueText.h"

namespace {

const QString kSection = QStringLiteral("S");
const QString kKey = QStringLiteral("K");

void parseAlone(const QString& text, std::uint8_t selector) {
    double value = 0;
    if (TryParseUserFloat(text, value) && !std::isfinite(value))
        std::abort();
    int token = 0;
    GetHexToken(selector % 8, text, token);
}

// A number without connection caches what it reads, so the cache shows what the reader took.
void readAsNumber(const QString& text, bool storeUserValue, bool hcf) {
    DataBlock block = DataBlock::fromPlain("");
    TMemIniData ini(block);
    ini.WriteString(kSection, kKey, text);
    TZulNumber number;
    number.SetFileSection(kSection);
    number.SetFileKeyName(kKey);
    number.SetDataLength(2);
    number.SetStoreUserValue(storeUserValue);
    number.loaded();
    const QString stored = ini.ReadString(kSection, kKey, QString());
    if (hcf) {
        const auto expected = device::ParseHexToken(device::SkipHcfTokens(stored, 5));
        if (number.ReadFromHCFFile(ini) != expected.has_value())
            std::abort();
        if (expected && number.Raw() != *expected)
            std::abort();
        if (ini.ValueExists(kSection, kKey))
            std::abort();
        return;
    }
    const auto before = number.Raw();
    if (number.ReadFromFile(ini) && storeUserValue) {
        // An empty value keeps the number as it was; any other text taken names a number.
        double value = 0;
        if (stored.trimmed().isEmpty() ? number.Raw() != before : !TryParseUserFloat(stored, value))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    parseAlone(text, selector);
    // Texts with line breaks cannot be one ini value.
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        readAsNumber(text, selector & 1, selector & 2);
    return 0;
}
