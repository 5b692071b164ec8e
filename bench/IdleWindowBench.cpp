// What a connected, idle program costs per status poll: the program as start-up builds it on a
// copy of the demo data folder, its main window shown (offscreen), connected to the simulated
// demo module, then 200 poll ticks, each delivered with everything it posts and paints. The
// clock is a fake one, so the connection's pauses take no time and the ticks are fired here
// instead of by the poll's own timer.
//
// "of_period" is the process CPU time per tick (every thread, Qt's worker pool included) over
// the poll's 100 ms period; connected and idle, the program must stay below 0.02 of it.
// "paints_per_tick" counts the paint events of all widgets. BM_StatusPollTick, the device side
// alone, is the baseline the tick is compared with. The real-time panel case shows the floating
// panel (Ctrl+S) while the ticks run: its gauges, numbers, bar and lamps follow every packet.
// The oscilloscope cases open the oscilloscope window (Ctrl+O) and leave it stopped, empty or
// showing the two-hour acquisition (bench/TwoHourAcquisition.h): neither may add anything to a
// tick, nor replot or paint the chart. The emulator cases connect each emulator scenario of the
// demo folder instead, with its page current (the pressure page by the connection, the others by
// code) and both polls ticking where the module runs them. The 313 page's oscilloscope sub-page
// costs nothing while hidden (the configuration sub-page current) and, shown with a learned wave
// plotted, must neither replot nor paint its chart on an idle tick ("chart_replots" and
// "chart_paints" per tick).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <ctime>

#include "app/live/FormVisualizza.h"
#include "app/startup/Startup.h"
#include "bench/BenchRatio.h"
#include "bench/ConnectedDemoProgram.h"
#include "bench/LearnedDemoWheel.h"
#include "bench/TwoHourAcquisition.h"
#include "device/link/SingleShotTimer.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/window/TFormGraficoScope.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDataFolder.h"

namespace {

constexpr double kPeriodSeconds = 0.1;
constexpr int kTicks = 200;

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class PaintCounter final : public QObject {
public:
    explicit PaintCounter(const QObject* watched = nullptr) : watched_(watched) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (watched_ && object == watched_)
                ++watchedPaints;
        }
        return false;
    }
    long paints = 0;
    // Those of the one widget watched.
    long watchedPaints = 0;

private:
    const QObject* watched_;
};

// Lets the posted device events arrive, then the paints they asked for.
void deliver() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Fires the given polls once per iteration, 100 ms apart on the fake clock, and counts the
// process CPU time and the paints per tick.
void measureTicks(benchmark::State& state, testing_support::FakeClock& clock,
                  TSerialDataModule* serial, TDataModuleEmuLiv* level,
                  scope::ScopeChart* chart = nullptr) {
    PaintCounter counter(chart);
    long replots = 0;
    if (chart)
        QObject::connect(chart, &QCustomPlot::afterReplot, chart, [&replots] { ++replots; });
    long ticks = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        clock.advance(std::chrono::milliseconds(100));
        if (serial) {
            serial->TimerRefreshTimer();
            serial->TimerRefresh().stop();
        }
        if (level) {
            level->TimerRefreshDataTimer();
            level->TimerRefreshData().stop();
        }
        deliver();
        ++ticks;
    }
    const double cpuPerTick = (processCpuSeconds() - cpuBefore) / double(ticks);
    state.counters["of_period"] = cpuPerTick / kPeriodSeconds;
    state.counters["paints_per_tick"] = double(counter.paints) / double(ticks);
    if (chart) {
        QObject::disconnect(chart, &QCustomPlot::afterReplot, chart, nullptr);
        state.counters["chart_replots"] = double(replots) / double(ticks);
        state.counters["chart_paints"] = double(counter.watchedPaints) / double(ticks);
    }
}

enum class Shown {
    ModelPage,
    CataloguePage,
    RealTimePanel,
    StoppedOscilloscope,
    LoadedOscilloscope,
    HiddenWavePage,
    LearnedWavePage
};

// With the TAP catalogue page current while the ticks run: a page that shows no live value must
// add nothing to a tick.
void idleTicks(benchmark::State& state, Shown shown) {
    testing_support::TempDataFolder data;
    testing_support::FakeClock clock;
    std::optional<app::StartedProgram> program = bench::startConnectedDemoProgram(state, data);
    if (!program)
        return;
    app::TFormMain& window = *program->formMain;
    TSerialDataModule& serial = *program->serialDataModule;
    if (shown == Shown::CataloguePage) {
        window.ShowCatalogPage(window.component(QStringLiteral("TabSheetTAP")));
        deliver();
    }
    if (shown == Shown::RealTimePanel) {
        window.action(QStringLiteral("ActionShowRealTime"))->trigger();
        deliver();
        if (!program->formVisualizza->isVisible()) {
            state.SkipWithError("the real-time panel does not show");
            return;
        }
    }
    scope::ScopeChart* chart = nullptr;
    if (shown == Shown::StoppedOscilloscope || shown == Shown::LoadedOscilloscope) {
        window.action(QStringLiteral("ActionScope"))->trigger();
        deliver();
        if (!window.ScopeForm || !window.ScopeForm->isVisible()) {
            state.SkipWithError("the oscilloscope window does not show");
            return;
        }
    }
    if (shown == Shown::LoadedOscilloscope) {
        const scope::AcquisitionReadResult read = scope::ReadAcquisition(bench::twoHourText());
        if (!read) {
            state.SkipWithError(read.reason.c_str());
            return;
        }
        window.ScopeForm->ShowAcquisition(read.model);
        deliver();
        chart = window.ScopeForm->ChartDrt;
    }
    if (shown == Shown::HiddenWavePage) {
        window.component<QTabWidget>(QStringLiteral("PageControlZul313N"))
            ->setCurrentWidget(window.component(QStringLiteral("TabSheetConf313N")));
        deliver();
    }
    if (shown == Shown::LearnedWavePage) {
        if (!bench::learnDemoWheel(window, serial, clock)) {
            state.SkipWithError("the demo module learns no wheel");
            return;
        }
        chart = &window.ChartDrt();
    }
    // The ticks come from here: the poll's own timer would add ticks of its own.
    serial.TimerRefresh().stop();
    deliver();

    measureTicks(state, clock, &serial, nullptr, chart);
    window.ActionDisconnectExecute(nullptr);
    deliver();
}
void BM_ConnectedIdleWindowTick(benchmark::State& state) {
    idleTicks(state, Shown::ModelPage);
}
BENCHMARK(BM_ConnectedIdleWindowTick)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);

void BM_ConnectedIdleCataloguePageTick(benchmark::State& state) {
    idleTicks(state, Shown::CataloguePage);
}
BENCHMARK(BM_ConnectedIdleCataloguePageTick)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);

void BM_ConnectedRealTimePanelTick(benchmark::State& state) {
    idleTicks(state, Shown::RealTimePanel);
}
BENCHMARK(BM_ConnectedRealTimePanelTick)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
void BM_ConnectedStoppedOscilloscopeTick(benchmark::State& state) {
    idleTicks(state, Shown::StoppedOscilloscope);
}
BENCHMARK(BM_ConnectedStoppedOscilloscopeTick)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
void BM_ConnectedLoadedOscilloscopeTick(benchmark::State& state) {
    idleTicks(state, Shown::LoadedOscilloscope);
}
BENCHMARK(BM_ConnectedLoadedOscilloscopeTick)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
void BM_ConnectedHiddenWavePageTick(benchmark::State& state) {
    idleTicks(state, Shown::HiddenWavePage);
}
BENCHMARK(BM_ConnectedHiddenWavePageTick)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
void BM_ConnectedLearnedWavePageTick(benchmark::State& state) {
    idleTicks(state, Shown::LearnedWavePage);
}
BENCHMARK(BM_ConnectedLearnedWavePageTick)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
// An emulator scenario connected, with `page` made current when it is given.
void emulatorTicks(benchmark::State& state, const char* scenario, const char* page) {
    testing_support::TempDataFolder data;
    testing_support::FakeClock clock;
    std::optional<app::StartedProgram> program =
        bench::startConnectedDemoProgram(state, data, scenario);
    if (!program)
        return;
    app::TFormMain& window = *program->formMain;
    TSerialDataModule& serial = *program->serialDataModule;
    TDataModuleEmuLiv& level = *program->dataModuleEmuLiv;
    if (page) {
        window.PageControlModel().setCurrentWidget(window.component(QString::fromLatin1(page)));
        deliver();
    }
    const bool serialPoll = serial.RefreshEnabled();
    const bool levelPoll = level.RefreshEnabled();
    serial.TimerRefresh().stop();
    level.TimerRefreshData().stop();
    deliver();

    measureTicks(state, clock, serialPoll ? &serial : nullptr, levelPoll ? &level : nullptr);
    state.counters["polls"] = double(serialPoll) + double(levelPoll);
    window.ActionDisconnectExecute(nullptr);
    deliver();
}
BENCHMARK_CAPTURE(emulatorTicks, EmuPress89_1, "EmuPress89-1", nullptr)
    ->Iterations(kTicks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(emulatorTicks, EmuPress89_2, "EmuPress89-2", nullptr)
    ->Iterations(kTicks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(emulatorTicks, EmuLevel89_10, "EmuLevel89-10", "TabSheetEmuLivello")
    ->Iterations(kTicks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(emulatorTicks, EmuLevelUsa95, "EmuLevelUsa95", "TabSheetLivelloUSA")
    ->Iterations(kTicks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(emulatorTicks, EmuLevel99, "EmuLevel99", "TabSheetEmuLivello")
    ->Iterations(kTicks)
    ->Unit(benchmark::kMicrosecond);

VELMOR_BENCH_RATIO("BM_ConnectedIdleWindowTick/iterations:200", "BM_StatusPollTick");

}  // namespace
