// The oscilloscope window as a viewer of the two-hour acquisition (bench/TwoHourAcquisition.h):
// the program as start-up builds it, the window opened offscreen at its design size. Times are
// the process' CPU time, which a paint on another thread would count too.
//
// - Opening the file from disk and drawing its whole span (0..7200 s) once: under 150 ms, and at
//   most 4.4 times pugixml's bare parse of the same bytes.
// - Filling and drawing from the model already read: at most 1.5 times QCustomPlot alone handed
//   the same points (one graph per trace with the trace's pen, smooth, already sorted, one replot
//   at the same size and range).
// - With the cursors on over the whole span, a click that moves X1 with its captions, legend
//   values and the paint that follows: under 16 ms. A whole replot of that chart is beside it.
// - Opening a file whose Series names the engine speed 2,000 times: at most 1.5 times the same
//   samples named once, since every repeat is the same channel.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMouseEvent>

#include "app/startup/Startup.h"
#include "bench/BenchRatio.h"
#include "bench/ConnectedDemoProgram.h"
#include "bench/TwoHourAcquisition.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/files/AcquisitionWriter.h"
#include "scope/window/TFormGraficoScope.h"
#include "tests/support/TempDataFolder.h"

namespace {

using Axis = scope::ScopeChart::Axis;

constexpr double kWholeSpanSeconds = 7200;

// The program with its oscilloscope window open and the two-hour file saved in its data folder.
class OpenViewer {
public:
    explicit OpenViewer(benchmark::State& state) {
        program_ = bench::startConnectedDemoProgram(state, data_);
        if (!program_)
            return;
        program_->formMain->action(QStringLiteral("ActionScope"))->trigger();
        QCoreApplication::processEvents();
        window_ = program_->formMain->ScopeForm.get();
        if (!window_) {
            state.SkipWithError("the oscilloscope window does not open");
            return;
        }
        path_ = data_.filePath(QStringLiteral("two-hours.mlx"));
        if (!scope::SaveAcquisition(*bench::buildTwoHours(), path_)) {
            state.SkipWithError("the acquisition could not be saved");
            window_ = nullptr;
        }
    }
    ~OpenViewer() {
        if (program_)
            program_->formMain->ActionDisconnectExecute(nullptr);
        QCoreApplication::processEvents();
    }
    OpenViewer(const OpenViewer&) = delete;
    OpenViewer& operator=(const OpenViewer&) = delete;

    scope::TFormGraficoScope* window() const { return window_; }
    const QString& path() const { return path_; }

    // Shows the whole span and lets the queued replot paint it.
    void drawWholeSpan() const {
        window_->ChartDrt->SetRange(Axis::Bottom, 0, kWholeSpanSeconds);
        QCoreApplication::processEvents();
    }

private:
    testing_support::TempDataFolder data_;
    std::optional<app::StartedProgram> program_;
    scope::TFormGraficoScope* window_ = nullptr;
    QString path_;
};

void BM_ScopeOpenTwoHours(benchmark::State& state) {
    OpenViewer viewer(state);
    scope::TFormGraficoScope* window = viewer.window();
    if (!window)
        return;
    window->CurrentFileName = viewer.path();
    for (auto _ : state) {
        window->LoadAcquisitionFile();
        viewer.drawWholeSpan();
    }
    if (window->TraceList().empty())
        state.SkipWithError("the file drew no trace");
}
BENCHMARK(BM_ScopeOpenTwoHours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

const scope::AcquisitionModel& twoHourModel() {
    static const scope::AcquisitionReadResult read = scope::ReadAcquisition(bench::twoHourText());
    return read.model;
}

void BM_ScopeShowTwoHours(benchmark::State& state) {
    OpenViewer viewer(state);
    scope::TFormGraficoScope* window = viewer.window();
    if (!window)
        return;
    const scope::AcquisitionModel& model = twoHourModel();
    for (auto _ : state) {
        window->ShowAcquisition(model);
        viewer.drawWholeSpan();
    }
}
BENCHMARK(BM_ScopeShowTwoHours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

struct TracePoints {
    QVector<double> xs;
    QVector<double> ys;
    QPen pen;
};

// QCustomPlot alone at the chart's size, handed the points the window draws for the file and
// drawing them with the window's pens, smooth as a still chart draws them.
void BM_QCustomPlotTwoHours(benchmark::State& state) {
    std::vector<TracePoints> traces;
    QSize size;
    QCPRange left;
    {
        OpenViewer viewer(state);
        scope::TFormGraficoScope* window = viewer.window();
        if (!window)
            return;
        window->ShowAcquisition(twoHourModel());
        viewer.drawWholeSpan();
        for (const auto& trace : window->TraceList()) {
            const scope::ChartSeries& series = trace->Series;
            TracePoints points;
            for (int i = 0; i < series.Count(); ++i) {
                points.xs.push_back(series.X(i));
                points.ys.push_back(series.Y(i));
            }
            points.pen = series.plottable().pen();
            traces.push_back(std::move(points));
        }
        size = window->ChartDrt->size();
        left = window->ChartDrt->yAxis->range();
    }
    QCustomPlot plot;
    // Thick smooth lines as separate segments, as the window's chart draws them: as polylines
    // they go through the general stroker, several seconds for this file.
    plot.setPlottingHint(QCP::phFastPolylines, true);
    plot.resize(size);
    plot.show();
    for (auto _ : state) {
        plot.clearGraphs();
        for (const TracePoints& points : traces) {
            QCPGraph* graph = plot.addGraph();
            graph->setPen(points.pen);
            graph->setAntialiased(true);
            graph->setData(points.xs, points.ys, true);
        }
        plot.xAxis->setRange(0, kWholeSpanSeconds);
        plot.yAxis->setRange(left);
        plot.replot();
    }
}
BENCHMARK(BM_QCustomPlotTwoHours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void click(QWidget& widget, QPoint at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

// The file shown over its whole span with the cursors on; nothing when the window is missing.
scope::TFormGraficoScope* cursorsOverWholeSpan(const OpenViewer& viewer) {
    scope::TFormGraficoScope* window = viewer.window();
    if (!window)
        return nullptr;
    window->ShowAcquisition(twoHourModel());
    viewer.drawWholeSpan();
    window->CheckCursori->click();
    QCoreApplication::processEvents();
    return window;
}

void BM_ScopeCursorClick(benchmark::State& state) {
    OpenViewer viewer(state);
    scope::TFormGraficoScope* window = cursorsOverWholeSpan(viewer);
    if (!window)
        return;
    scope::ScopeChart& chart = *window->ChartDrt;
    const QRect plot = chart.axisRect()->rect();
    // Back and forth across the plot, so that every click moves the cursor.
    const QPoint points[] = {plot.center() - QPoint(plot.width() / 3, 0),
                             plot.center() + QPoint(plot.width() / 3, 0)};
    std::size_t next = 0;
    for (auto _ : state) {
        click(chart, points[next]);
        next = 1 - next;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScopeCursorClick)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ScopeWholeReplot(benchmark::State& state) {
    OpenViewer viewer(state);
    scope::TFormGraficoScope* window = cursorsOverWholeSpan(viewer);
    if (!window)
        return;
    for (auto _ : state) {
        window->ChartDrt->Replot();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScopeWholeReplot)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The samples of the test recording with a Series naming the engine speed `names` times.
QByteArray recordingNamingP001(int names) {
    QFile file(QStringLiteral(VELMOR_SCOPE_FIXTURES "/recording.mlx"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    const qsizetype series = text.indexOf("<Series>");
    if (series < 0)
        return {};
    text.truncate(series);
    text += "<Series>";
    for (int i = 0; i < names; ++i)
        text += "<P001>" + QByteArray::number(i) + "</P001>";
    text += "</Series></acquisitionData>";
    return text;
}

void openRecordingNamingP001(benchmark::State& state, int names) {
    OpenViewer viewer(state);
    scope::TFormGraficoScope* window = viewer.window();
    if (!window)
        return;
    const QByteArray text = recordingNamingP001(names);
    window->CurrentFileName = viewer.path() + QStringLiteral(".named.mlx");
    QFile file(window->CurrentFileName);
    if (text.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    file.close();
    for (auto _ : state) {
        window->LoadAcquisitionFile();
        QCoreApplication::processEvents();
    }
    if (window->TraceList().size() != 1)
        state.SkipWithError("the file should draw one trace");
}

void BM_ScopeOpenSeriesNamingP001Often(benchmark::State& state) {
    openRecordingNamingP001(state, 2000);
}
BENCHMARK(BM_ScopeOpenSeriesNamingP001Often)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_ScopeOpenSeriesNamingP001Once(benchmark::State& state) {
    openRecordingNamingP001(state, 1);
}
BENCHMARK(BM_ScopeOpenSeriesNamingP001Once)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

VELMOR_BENCH_CPU_RATIO("BM_ScopeOpenTwoHours/process_time", "BM_PugixmlParseTwoHours");
VELMOR_BENCH_CPU_RATIO("BM_ScopeShowTwoHours/process_time", "BM_QCustomPlotTwoHours/process_time");
VELMOR_BENCH_CPU_RATIO("BM_ScopeCursorClick/process_time", "BM_ScopeWholeReplot/process_time");
VELMOR_BENCH_CPU_RATIO("BM_ScopeOpenSeriesNamingP001Often/process_time",
                       "BM_ScopeOpenSeriesNamingP001Once/process_time");

}  // namespace
