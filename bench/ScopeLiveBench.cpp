// One live tick of the oscilloscope window: the program as start-up builds it on a copy of the
// demo data folder, connected to the simulated demo module, the oscilloscope window opened
// (offscreen, at its design size) and running with its nine traces already holding 600 or
// 72,000 points (one minute or two hours of polls). A tick is one RefreshLiveView and the queued
// replot it asks for.
//
// The baseline is QCustomPlot alone at the chart's size: nine graphs of as many points, one point
// appended to each, the same visible range, one replot. The candidate must stay within 1.5 times
// the baseline, and the two-hour tick within 1.5 times the one-minute tick: no work may grow
// with the recording's length. "of_period" is the tick over the poll's 100 ms period.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <chrono>
#include <cmath>

#include "app/startup/Startup.h"
#include "bench/BenchRatio.h"
#include "bench/ConnectedDemoProgram.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/window/TFormGraficoScope.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDataFolder.h"

namespace {

constexpr double kPeriodSeconds = 0.1;
constexpr int kTraces = 9;
constexpr double kTimeWindow = 30.0;

// A value that moves like a live one, so that the lines cross the plot.
double sample(int trace, int index) {
    return 3 + 2 * std::sin(index * 0.05 + trace);
}

void BM_ScopeLiveTick(benchmark::State& state) {
    const int points = int(state.range(0));
    testing_support::TempDataFolder data;
    testing_support::FakeClock clock;
    std::optional<app::StartedProgram> program = bench::startConnectedDemoProgram(state, data);
    if (!program)
        return;
    app::TFormMain& window = *program->formMain;
    TSerialDataModule& serial = *program->serialDataModule;
    window.action(QStringLiteral("ActionScope"))->trigger();
    QCoreApplication::processEvents();
    scope::TFormGraficoScope* scopeWindow = window.ScopeForm.get();
    if (!scopeWindow) {
        state.SkipWithError("the oscilloscope window does not open");
        return;
    }
    serial.TimerRefresh().stop();
    scopeWindow->ButtonRunStop->click();
    QCoreApplication::processEvents();
    if (!scopeWindow->Running() || scopeWindow->TraceList().empty()) {
        state.SkipWithError("the oscilloscope does not run");
        return;
    }
    // The demo settings hide one trace; the tick is measured on nine.
    std::vector<scope::ChartSeries*> series;
    for (const auto& trace : scopeWindow->TraceList())
        series.push_back(&trace->Series);
    while (series.size() < kTraces)
        series.push_back(&scopeWindow->ChartDrt->AddSeries(scope::ChartSeries::Kind::Line));
    for (std::size_t trace = 0; trace < series.size(); ++trace) {
        for (int index = 0; index < points; ++index)
            series[trace]->Add(index * kPeriodSeconds, sample(int(trace), index));
    }
    clock.advance(std::chrono::milliseconds(std::int64_t(points) * 100));
    QCoreApplication::processEvents();

    for (auto _ : state) {
        clock.advance(std::chrono::milliseconds(100));
        scopeWindow->RefreshLiveView();
        QCoreApplication::processEvents();
    }
    state.counters["of_period"] =
        benchmark::Counter(kPeriodSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
    scopeWindow->ButtonRunStop->click();
    window.ActionDisconnectExecute(nullptr);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ScopeLiveTick)->Arg(600)->Arg(72000)->Unit(benchmark::kMicrosecond);

void BM_QCustomPlotTick(benchmark::State& state) {
    const int points = int(state.range(0));
    QCustomPlot plot;
    plot.resize(scope::TFormGraficoScope::kAreaWidth - 30,
                scope::TFormGraficoScope::kChartPanelHeight - 12);
    plot.show();
    std::vector<QCPGraph*> graphs;
    for (int trace = 0; trace < kTraces; ++trace) {
        QCPGraph* graph = plot.addGraph();
        QVector<double> keys(points);
        QVector<double> values(points);
        for (int index = 0; index < points; ++index) {
            keys[index] = index * kPeriodSeconds;
            values[index] = sample(trace, index);
        }
        graph->setData(keys, values, true);
        graphs.push_back(graph);
    }
    plot.yAxis->setRange(0, 6);
    QCoreApplication::processEvents();
    int next = points;
    for (auto _ : state) {
        const double time = next * kPeriodSeconds;
        for (int trace = 0; trace < kTraces; ++trace)
            graphs[std::size_t(trace)]->addData(time, sample(trace, next));
        plot.xAxis->setRange(time - kTimeWindow, time);
        plot.replot();
        ++next;
    }
    state.counters["of_period"] =
        benchmark::Counter(kPeriodSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_QCustomPlotTick)->Arg(600)->Arg(72000)->Unit(benchmark::kMicrosecond);

VELMOR_BENCH_RATIO("BM_ScopeLiveTick/600", "BM_QCustomPlotTick/600");
VELMOR_BENCH_RATIO("BM_ScopeLiveTick/72000", "BM_QCustomPlotTick/72000");
VELMOR_BENCH_RATIO("BM_ScopeLiveTick/72000", "BM_ScopeLiveTick/600");

}  // namespace
