#include "device/BulkOperation.h"
#include "device/FamilyReload.h"
#include "device/RefreshPause.h"
#include "device/TDataModuleEmuLiv.h"
#include "device/TSerialDataModule.h"
#include "device/TextNumbers.h"
#include "device/TextSource.h"
#include "device/WaitPanelScope.h"
#include "device/link/ZulConnection.h"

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
