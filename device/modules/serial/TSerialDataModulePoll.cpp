#include "device/link/ZulConnection.h"
#include "device/modules/serial/AcquisitionHook.h"
#include "device/modules/serial/TSerialDataModule.h"

void TSerialDataModule::TimerRefreshTimer() {
    if (!LinkIsOpen()) {
        // Ticks without effect until the link opens.
        if (refreshEnabled_)
            timerRefresh_->start(kRefreshInterval);
        return;
    }
    EnableRefresh(false);
    {
        const TZulConnection::LockGuard lock(*zulConnection_);
        // A packet that did not come is no sample: the recording would stamp the last values
        // with a time the module never answered.
        if (Packet.read(*zulConnection_->instance())) {
            Packet.decode(packetList_);
            if (acquisitionHook_)
                acquisitionHook_->StatusPolled();
        }
    }
    // The period runs from here, so a slow read stretches it instead of queuing ticks.
    EnableRefresh(true);
}
