#include <QFileInfo>

#include "device/files/configuration/ConfigurationValues.h"
#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/files/ini/MemIniData.h"
#include "device/link/ZulConnection.h"
#include "device/modules/BulkOperation.h"
#include "device/modules/OnExit.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/system/Dialogs.h"

namespace {

// An existing file that is write-protected, or whose folder forbids replacing it. Judged from the
// permission bits, so that even the administrator, whom the system lets write anything, keeps a
// file that its owner protected.
bool cannotReplace(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const auto writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (info.permissions() & writeBits) == 0 || !QFileInfo(info.absolutePath()).isWritable();
}

}  // namespace

bool TSerialDataModule::WriteConfiguration(TCustomIniFile& ini, QString& failures,
                                           QObject* mainWindow) {
    const BulkOperationScope bulk;
    const bool ok = writeValuesToIni(components_, ini, failures, mainWindow);
    bool emulatorOk = true;
    if (TDataModuleEmuLiv* level = LevelEmulator())
        emulatorOk = level->SaveToIni(mainWindow, ini, failures);
    // Whatever the module's own customer entries wrote: files travel between installations by
    // this key alone.
    ini.WriteInteger(QStringLiteral("Customer"), QStringLiteral("CLIENTE"), CustomerCode());
    return ok && emulatorOk;
}

bool TSerialDataModule::SaveConfigurationFile(const QString& fileName, QObject* mainWindow) {
    using namespace texts::dataModules;
    const auto text = [this](qint32 number) { return translator_->GetString(number, 0); };
    const TZulConnection::ReportOnce report(*zulConnection_);
    if (!zulConnection_->LoadDll())
        return false;
    if (cannotReplace(fileName)) {
        platform::showMessage(text(kFileNotWrittenOrRead), text(kWarningTitle),
                              platform::MessageIcon::Stop);
        return false;
    }

    // The poll stops before the panel shows and runs again before it hides.
    const bool refresh = RefreshEnabled();
    EnableRefresh(false);
    if (WaitPanelCallback)
        WaitPanelCallback(text(kSavingConfiguration), false, true);
    device::OnExit finish([this, refresh] {
        EnableRefresh(refresh);
        if (WaitPanelCallback)
            WaitPanelCallback(QString(), false, false);
    });

    DataBlock block;
    TMemIniData ini(block);
    QString failures;
    const bool ok = WriteConfiguration(ini, failures, mainWindow);
    ini.UpdateFile();
    if (!saveEncryptedFile(block.plain(), fileName)) {
        platform::showMessage(text(kFileNotWrittenOrRead), text(kFileErrorTitle),
                              platform::MessageIcon::Stop);
        return false;
    }
    if (ok)
        SetConfigurazione(fileName);
    else
        platform::showMessage(text(kParametersNotSaved) + QLatin1Char('\n') + failures,
                              text(kWarningTitle), platform::MessageIcon::Stop);
    return ok;
}
