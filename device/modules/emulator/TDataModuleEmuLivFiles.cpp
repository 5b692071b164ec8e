/*
 * Moves the emulator's values between a configuration file and the module. Loading walks the
 * components in order, choosing by link state which ones to read, then gives pending messages time
 * to run; saving hands the whole list to writeValuesToIni.
 */
#include "device/files/configuration/ConfigurationValues.h"
#include "device/link/ZulConnection.h"
#include "device/modules/OnExit.h"
#include "device/modules/PendingMessages.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "platform/system/Clock.h"

namespace {

constexpr std::chrono::milliseconds kSkipPause{10};
constexpr std::chrono::milliseconds kSettlePause{4};
// With the 4 ms pause, 100 rounds keep the load waiting for at least 400 ms while messages are
// processed.
constexpr int kSettleRounds = 100;

// The connection may have no protocol instance yet, which counts as a closed link.
bool linkOpen(TZulConnection& connection) {
    ProtocolInstance* protocol = connection.instance();
    return protocol && protocol->IsLinkOpen();
}

}  // namespace

bool TDataModuleEmuLiv::LoadFromIni(QObject* mainWindow, TCustomIniFile& ini) {
    // The caller hides the panel once the whole load is over.
    if (WaitPanelCallback)
        WaitPanelCallback(
            QStringLiteral("(1) ") +
                serial_.Translator().GetString(texts::dataModules::kTransferringAllParameters, 0),
            false, true);
    const bool open = linkOpen(serial_.ZulConnection());
    const int family = serial_.Identity.ParameterFamily;
    bool result = true;
    for (int i = 0; i < components_.count(); ++i) {
        // Widened to 64 bits before multiplying. With 12 components, index 3 reports 25 and the
        // last one 91, so 100 is sent separately after the loop.
        reportBulkProgress(mainWindow, qint64(i) * 100 / components_.count());
        TZulSerialData* value = components_.valueAt(i);
        if (!value || value->ReadOnly())
            continue;
        const bool ofFamily = value->Tag() == family && !qobject_cast<TZulPacketData*>(value);
        // Offline every value is taken, each after the pause; online the pause is the skip's.
        if (!open || !ofFamily)
            platform::currentClock().sleep(kSkipPause);
        if (open && !ofFamily)
            continue;
        const bool limits = value->DisableLimits();
        // Puts the value's own setting back at the end of each pass, so both the reading and a
        // fallback to the default run with limits disabled.
        device::OnExit restoreLimits([value, limits] { value->SetDisableLimits(limits); });
        value->SetDisableLimits(true);
        if (!value->ReadFromFile(ini)) {
            // One unreadable value falls back to its default and makes the result false, but the
            // remaining values are still loaded.
            result = false;
            value->ResetDefault(false);
        }
    }
    reportBulkProgress(mainWindow, 100);
    for (int round = 0; round < kSettleRounds; ++round) {
        platform::currentClock().sleep(kSettlePause);
        processPendingMessages();
    }
    return result;
}

bool TDataModuleEmuLiv::SaveToIni(QObject* mainWindow, TCustomIniFile& ini, QString& failures) {
    return writeValuesToIni(components_, ini, failures, mainWindow);
}
