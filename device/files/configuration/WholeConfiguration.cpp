#include "device/files/configuration/WholeConfiguration.h"

#include "device/files/ini/CustomIniFile.h"
#include "device/modules/ModuleComponents.h"
#include "device/values/TZulSerialData.h"

namespace {

// Where the packet fields stand: no file ever holds it.
constexpr char kNeverSaved[] = "DontSave";
// Files for any installation may leave out the customer's key, and with it its section.
constexpr char kCustomerSection[] = "Customer";

bool required(const QString& section) {
    return section.compare(QLatin1String(kNeverSaved), Qt::CaseInsensitive) != 0 &&
           section.compare(QLatin1String(kCustomerSection), Qt::CaseInsensitive) != 0;
}

bool holdsEverySection(const TCustomIniFile& ini, const ModuleComponents& components) {
    for (int i = 0; i < components.count(); ++i) {
        const TZulSerialData* value = components.valueAt(i);
        if (!value || value->FileNames() != TZulSerialData::FilePlace::Complete)
            continue;
        const QString section = value->FileSection();
        if (required(section) && !ini.SectionExists(section))
            return false;
    }
    return true;
}

bool endsWithLineEnd(QByteArrayView text) {
    return !text.isEmpty() && (text.back() == '\n' || text.back() == '\r');
}

// The reader takes the text up to its first zero byte: so does this test.
bool endsWithBlankLine(QByteArrayView plain) {
    const qsizetype zero = plain.indexOf('\0');
    if (zero >= 0)
        plain = plain.first(zero);
    if (!endsWithLineEnd(plain))
        return false;
    plain.chop(plain.endsWith("\r\n") ? 2 : 1);
    return endsWithLineEnd(plain);
}

}  // namespace

bool isWholeConfiguration(QByteArrayView plain, const TCustomIniFile& ini,
                          const ModuleComponents& serial, const ModuleComponents* level) {
    return endsWithBlankLine(plain) && holdsEverySection(ini, serial) &&
           (!level || holdsEverySection(ini, *level));
}
