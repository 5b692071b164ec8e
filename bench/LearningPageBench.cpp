// One step of a held arrow on the 313 page's oscilloscope sub-page: the program as start-up
// builds it on a copy of the demo data folder, connected to the simulated demo module, its
// window offscreen at its design size, the demo module's learned wheel drawn (481 points). A
// step is the increase handler without a sender, as the repeat timer calls it, and the queued
// replot it asks for.
//
// The baseline is QCustomPlot alone at the chart's size, drawing the same wave with the same pen,
// moving its four cursor bars by the same step and replotting. The step must stay within 1.5
// times the baseline; "of_repeat" is the step over the 50 ms of the arrow's repeat.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>

#include "app/startup/Startup.h"
#include "bench/BenchRatio.h"
#include "bench/ConnectedDemoProgram.h"
#include "bench/LearnedDemoWheel.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/traces/TZulLineSeries.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDataFolder.h"

namespace {

constexpr double kRepeatSeconds = 0.05;
constexpr double kStep = 0.2;

void repeatCounter(benchmark::State& state) {
    state.counters["of_repeat"] =
        benchmark::Counter(kRepeatSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

void BM_LearningPageArrowStep(benchmark::State& state) {
    testing_support::TempDataFolder data;
    testing_support::FakeClock clock;
    std::optional<app::StartedProgram> program = bench::startConnectedDemoProgram(state, data);
    if (!program)
        return;
    app::TFormMain& window = *program->formMain;
    TSerialDataModule& serial = *program->serialDataModule;
    if (!bench::learnDemoWheel(window, serial, clock)) {
        state.SkipWithError("the demo module learns no wheel");
        return;
    }
    serial.TimerRefresh().stop();
    window.component<QCheckBox>(QStringLiteral("AgganciaCursoreAlFronte"))->setChecked(false);
    window.Arrows().Repeat();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Back to the start before the right edge stops the cursor.
        if (window.CursorX1 > 200)
            window.CursorX1 = 10;
        window.ButtonImageIncreaseClick(nullptr);
        QCoreApplication::processEvents();
    }
    repeatCounter(state);
    window.ActionDisconnectExecute(nullptr);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_LearningPageArrowStep)->Unit(benchmark::kMicrosecond);

void BM_QCustomPlotBarsStep(benchmark::State& state) {
    testing_support::TempDataFolder data;
    testing_support::FakeClock clock;
    std::optional<app::StartedProgram> program = bench::startConnectedDemoProgram(state, data);
    if (!program)
        return;
    app::TFormMain& window = *program->formMain;
    if (!bench::learnDemoWheel(window, *program->serialDataModule, clock)) {
        state.SkipWithError("the demo module learns no wheel");
        return;
    }
    const scope::ChartSeries& wave = window.LineSeriesList.front()->Series;
    QVector<double> keys(wave.Count());
    QVector<double> values(wave.Count());
    for (int i = 0; i < wave.Count(); ++i) {
        keys[i] = wave.X(i);
        values[i] = wave.Y(i);
    }
    const QSize size = window.ChartDrt().size();
    window.ActionDisconnectExecute(nullptr);
    program.reset();

    QCustomPlot plot;
    plot.resize(size);
    plot.show();
    QCPGraph* graph = plot.addGraph();
    graph->setPen(QPen(Qt::yellow, 2));
    graph->setData(keys, values, true);
    plot.xAxis->setRange(0, 240);
    plot.yAxis->setRange(-0.1, 1.1);
    QCPBars* bars[] = {new QCPBars(plot.xAxis, plot.yAxis), new QCPBars(plot.xAxis, plot.yAxis),
                       new QCPBars(plot.xAxis, plot.yAxis), new QCPBars(plot.xAxis, plot.yAxis)};
    QCoreApplication::processEvents();
    double x1 = 60;
    const double x2 = 180;
    for (auto _ : state) {
        x1 = x1 > 200 ? 10 : x1 + kStep;
        for (QCPBars* bar : bars)
            bar->data()->clear();
        bars[0]->addData(x1, 1.1);
        bars[1]->addData(x1, -0.1);
        bars[2]->addData(x2, 1.1);
        bars[3]->addData(x2, 0);
        plot.replot(QCustomPlot::rpQueuedReplot);
        QCoreApplication::processEvents();
    }
    repeatCounter(state);
}
BENCHMARK(BM_QCustomPlotBarsStep)->Unit(benchmark::kMicrosecond);

VELMOR_BENCH_RATIO("BM_LearningPageArrowStep", "BM_QCustomPlotBarsStep");

}  // namespace
