#include <QProcess>
#include <csignal>

#include "app/main/FormMain.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/system/Clock.h"

namespace app {

namespace {

constexpr std::int64_t kUpdaterWaitMs = 2000;
constexpr std::chrono::milliseconds kUpdaterPoll{50};

bool processRuns(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

}  // namespace

void TFormMain::StartUpdater() {
    // Started on its own: a process that belonged to the window would end with it.
    QProcess updater;
    updater.setProgram(serial_.DataFolder() + QStringLiteral("LiveUpdate.exe"));
    qint64 pid = 0;
    if (!updater.startDetached(&pid)) {
        showStop(updater.errorString());
        return;
    }
    platform::Clock& clock = platform::currentClock();
    const std::int64_t start = clock.tickCount();
    while (processRuns(pid) && clock.tickCount() - start < kUpdaterWaitMs)
        clock.sleep(kUpdaterPoll);
    close();
}

}  // namespace app
