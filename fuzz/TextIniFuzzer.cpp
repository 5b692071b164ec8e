// Ini files of texts: whatever the bytes, every section and key that the listing shows is found
// again by name, and the other letter case of its ASCII letters finds the same value.
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/text/TextIniFile.h"

namespace {

QString withAsciiCaseSwapped(QString text) {
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
        else if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return text;
}

// A present key returns its own value under at least one of two different defaults.
bool isFound(const TextIniValues& values, const QString& section, const QString& key) {
    return values.ReadString(section, key, QStringLiteral("0")) != QStringLiteral("0") ||
           values.ReadString(section, key, QStringLiteral("1")) != QStringLiteral("1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TextIniValues values(QByteArrayView(data, qsizetype(size)));
    for (const QString& section : values.sections()) {
        const QString otherSection = withAsciiCaseSwapped(section);
        for (const QString& key : values.keys(section)) {
            const QString otherKey = withAsciiCaseSwapped(key);
            if (!isFound(values, section, key) || !isFound(values, otherSection, otherKey))
                std::abort();
            if (values.ReadString(section, key, QString()) !=
                values.ReadString(otherSection, otherKey, QString()))
                std::abort();
        }
    }
    return 0;
}
