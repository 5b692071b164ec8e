/*
 * Walks the components until the section of one value turns up in the ini data, so a single match
 * is enough and an empty component list gives false.
 */
#include "device/files/ConfigurationSections.h"

#include "device/files/CustomIniFile.h"
#include "device/modules/DeviceIdentity.h"
#include "device/modules/FamilyReload.h"
#include "device/modules/ModuleComponents.h"
#include "device/values/TZulSerialData.h"

namespace {

// Where the packet fields stand: no file ever holds it.
constexpr char kNeverSaved[] = "DontSave";

}  // namespace

bool holdsConfigurationSections(const TCustomIniFile& ini, const ModuleComponents& components,
                                const DeviceIdentity& identity, bool linkOpen) {
    for (int i = 0; i < components.count(); ++i) {
        const TZulSerialData* value = components.valueAt(i);
        // Components that are not values, and values with another file place, prove nothing about
        // this file.
        if (!value || value->FileNames() != TZulSerialData::FilePlace::Complete)
            continue;
        if (linkOpen && !belongsToFamily(value->Tag(), identity))
            continue;
        // The section name is compared without regard to case, so "DONTSAVE" in a file is no proof
        // either.
        const QString section = value->FileSection();
        if (section.compare(QLatin1String(kNeverSaved), Qt::CaseInsensitive) != 0 &&
            ini.SectionExists(section))
            return true;
    }
    return false;
}
