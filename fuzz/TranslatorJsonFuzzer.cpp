// JSON text resources of the extended translator: whatever the bytes, parsing and every lookup
// return without a fault, and no text keeps a backslash-n that should have become a line break.
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/text/JsonTextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table = JsonTextTable::parse(QByteArrayView(data, qsizetype(size)));
    if (!table)
        return 0;
    for (const qint64 number : {qint64(-1), qint64(0), qint64(1), qint64(table->size())}) {
        for (const char* code : {"", "eng", "ita", "xx"}) {
            if (table->text(number, QLatin1StringView(code)).contains(QLatin1StringView("\\n")))
                std::abort();
        }
    }
    return 0;
}
