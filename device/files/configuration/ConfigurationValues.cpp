/*
 * Saves a module's values one by one; a failure is noted and the loop goes on, so one bad value
 * does not stop the others.
 */
#include "device/files/configuration/ConfigurationValues.h"

#include "device/modules/ModuleComponents.h"
#include "device/modules/PendingMessages.h"
#include "device/values/TZulPacketData.h"

bool writeValuesToIni(const ModuleComponents& components, TCustomIniFile& ini, QString& failures,
                      QObject* progressWindow) {
    bool ok = true;
    for (int i = 0; i < components.count(); ++i) {
        // The 64-bit product cannot overflow; component 50 of 200 reports 25.
        reportBulkProgress(progressWindow, qint64(i) * 100 / components.count());
        TZulSerialData* value = components.valueAt(i);
        if (!value || IsPacketData(value))
            continue;
        // The write is tried first; the section only decides whether its failure counts.
        if (!value->WriteToFile(ini) && value->FileSection() != QLatin1String("DontSave")) {
            failures += components.at(i).name + QLatin1Char('\n');
            ok = false;
        }
    }
    return ok;
}
