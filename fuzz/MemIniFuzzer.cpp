// Ini text from any decrypted file: nothing it holds breaks the parser, and the text the ini
// writes back parses to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/files/ini/MemIniData.h"

namespace {

QStringList stringsOf(const TMemIniData& ini) {
    QStringList lines;
    ini.GetStrings(lines);
    return lines;
}

// Every key that the listings show is found again by name.
void lookUpEverything(const TMemIniData& ini) {
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections) {
        QStringList lines;
        ini.ReadSectionValues(section, lines);
        for (const QString& line : lines) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals >= 0 && !ini.ValueExists(section, line.first(equals)))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DataBlock block =
        DataBlock::fromPlain(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    TMemIniData ini(block);
    lookUpEverything(ini);
    ini.SetCaseSensitive(true);
    lookUpEverything(ini);

    const QStringList first = stringsOf(ini);
    ini.UpdateFile();
    const QByteArray written = block.whole();
    TMemIniData reloaded(block);
    const QStringList second = stringsOf(reloaded);
    reloaded.UpdateFile();
    if (block.whole() != written)
        std::abort();
    const TMemIniData again(block);
    if (stringsOf(again) != second || second != first)
        std::abort();
    return 0;
}
