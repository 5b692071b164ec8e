#pragma once

#include <QTimer>

#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/ScopedFlag.h"

namespace app {

// Pauses both status polls and gives them back the state they had on every way out; the
// connection watchdog then runs exactly when the central poll does not.
class PollPause {
public:
    PollPause(TSerialDataModule& serial, TDataModuleEmuLiv& level, QTimer& watchdog)
        : serial_(serial),
          level_(level),
          watchdog_(watchdog),
          serialWas_(serial.RefreshEnabled()),
          levelWas_(level.RefreshEnabled()) {
        serial_.EnableRefresh(false);
        level_.EnableRefresh(false);
    }
    ~PollPause() {
        serial_.EnableRefresh(serialWas_);
        level_.EnableRefresh(levelWas_);
        if (serial_.RefreshEnabled())
            watchdog_.stop();
        else
            watchdog_.start();
    }
    PollPause(const PollPause&) = delete;
    PollPause& operator=(const PollPause&) = delete;

private:
    TSerialDataModule& serial_;
    TDataModuleEmuLiv& level_;
    QTimer& watchdog_;
    bool serialWas_;
    bool levelWas_;
};

// Keeps the window busy for a scope.
using BusyScope = platform::ScopedFlag;

}  // namespace app
