#include "device/link/ZulConnection.h"
#include "device/modules/BulkOperation.h"
#include "device/modules/RefreshPause.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/WaitPanelScope.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/identity/FamilyReload.h"
#include "device/modules/serial/TSerialDataModule.h"

bool TDataModuleEmuLiv::ReadAllFromDevice(QObject* window) {
    const BulkOperationScope bulk;
    TZulConnection& connection = serial_.ZulConnection();
    const TZulConnection::ReportOnce report(connection);
    if (!connection.LoadDll())
        return false;
    const WaitPanelScope panel(
        WaitPanelCallback,
        QStringLiteral("(1) ") +
            serial_.Translator().GetString(texts::dataModules::kTransferringAllParameters, 0));
    // The serial module's poll reads the same link; this module's own poll is left as it is.
    const RefreshPause pause(serial_);
    reloadFamilyValues(components_, serial_.Identity, window);
    return true;
}

void TDataModuleEmuLiv::TimerRefreshDataTimer() {
    EnableRefresh(false);
    // Without a link the poll stays stopped until it is enabled again.
    if (!serial_.LinkIsOpen())
        return;
    TZulConnection& connection = serial_.ZulConnection();
    {
        const TZulConnection::LockGuard lock(connection);
        if (Packet.read(*connection.instance()))
            Packet.decode(packetList_);
    }
    EnableRefresh(true);
}
