/*
 * Brings the whole program up for a benchmark: it fills the data folder, puts the chosen scenario
 * in place, starts the program and connects it. The module file has to be in place before start-up
 * and the connection. Each failure marks the benchmark skipped and returns nothing, so a caller
 * must test the result before using it.
 */
#include "bench/ConnectedDemoProgram.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>

#include "bench/DemoDataCopy.h"
#include "device/modules/serial/TSerialDataModule.h"

namespace bench {

namespace {

// Lets the posted device events arrive, then the paints they asked for.
void deliver() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace

std::optional<app::StartedProgram> startConnectedDemoProgram(
    benchmark::State& state, const testing_support::TempDataFolder& data, const char* scenario) {
    if (!copyDemoData(data)) {
        state.SkipWithError("the demo data folder cannot be copied; build the demo-data target");
        return std::nullopt;
    }
    if (scenario) {
        const QString module = data.filePath(QStringLiteral("ProtoZulSim.json"));
        // QFile::copy refuses to overwrite, so the demo module just copied has to go first.
        QFile::remove(module);
        if (!QFile::copy(
                data.filePath(
                    QStringLiteral("Scenarios/%1.json").arg(QString::fromLatin1(scenario))),
                module)) {
            state.SkipWithError("the scenario is not in the demo data folder");
            return std::nullopt;
        }
    }
    app::StartedProgram program = app::startUp(data.filePath(QStringLiteral("velmor")));
    app::TFormMain& window = *program.formMain;
    window.show();
    deliver();
    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    deliver();
    const TSerialDataModule& serial = *program.serialDataModule;
    // Both are required: an open link without the poll enabled also counts as no answer.
    if (!serial.LinkIsOpen() || !serial.RefreshEnabled()) {
        state.SkipWithError("the simulated module does not answer");
        return std::nullopt;
    }
    return program;
}

}  // namespace bench
