#include "bench/ConnectedDemoProgram.h"

#include <QAction>
#include <QCoreApplication>

#include "bench/DemoDataCopy.h"
#include "device/modules/TSerialDataModule.h"

namespace bench {

namespace {

// Lets the posted device events arrive, then the paints they asked for.
void deliver() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace

std::optional<app::StartedProgram> startConnectedDemoProgram(
    benchmark::State& state, const testing_support::TempDataFolder& data) {
    if (!copyDemoData(data)) {
        state.SkipWithError("the demo data folder cannot be copied; build the demo-data target");
        return std::nullopt;
    }
    app::StartedProgram program = app::startUp(data.filePath(QStringLiteral("velmor")));
    app::TFormMain& window = *program.formMain;
    window.show();
    deliver();
    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    deliver();
    const TSerialDataModule& serial = *program.serialDataModule;
    if (!serial.LinkIsOpen() || !serial.RefreshEnabled()) {
        state.SkipWithError("the demo module does not answer");
        return std::nullopt;
    }
    return program;
}

}  // namespace bench
