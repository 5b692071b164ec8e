// What the advance map costs the status poll: the 8 × 8 map with its header row and column, about
// 600 × 260, repainted whole (what a matrix change asks for) in the plain and the relative
// thermography styles, against one marker move (a new engine speed and the paints it leaves
// pending). "of_period" is a full repaint over the poll's 100 ms period: at most 0.01 plain and
// 0.02 relative. The printed ratio, full repaint over marker move, must stay at 5 or more: a
// marker move repaints its two small rectangles, never the map.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "controls/grid/ZulGrid.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"

namespace {

constexpr double kPeriodSeconds = 0.1;

// The map, its breakpoints and the engine speed, held in their caches: no module is read.
struct MapOnScreen {
    MapOnScreen() {
        matrix.SetColCount(8);
        matrix.SetRowCount(8);
        matrix.SetValueMin(0);
        matrix.SetValueMax(40);
        std::vector<double> values;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                values.push_back(2 + col + row * 3 % 5);
        matrix.SetData(values);
        rpm.SetDataLength(2);
        rpm.SetDataMask(0xFFFF);
        rpm.SetArrayDimension(8);
        rpm.SetData(std::vector<double>{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000});
        throttle.SetArrayDimension(8);
        throttle.SetData(std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80});
        speed.SetDataLength(2);
        speed.SetDataMask(0xFFFF);
        host.resize(600, 280);
        grid = new controls::TZulGrid(&host);
        grid->setBounds(8, 8, 580, 262);
        grid->SetData(&matrix);
        grid->SetDataFormat(QStringLiteral("0°"));
        grid->ColReferences().SetData(&rpm);
        grid->RowReferences().SetData(&throttle);
        grid->WorkingPoint().SetHorizontalPosition(&speed);
        grid->WorkingPoint().SetEnabled(true);
        grid->WorkingPoint().SetVisible(true);
        grid->loaded();
        host.show();
        QApplication::processEvents();
    }

    TZulMatrix matrix;
    TZulVector rpm;
    TZulVector throttle;
    TZulPacketData speed;
    QWidget host;
    controls::TZulGrid* grid = nullptr;
};

void fullRepaint(benchmark::State& state, controls::TGridStyle style) {
    MapOnScreen map;
    map.grid->SetGridStyle(style);
    map.grid->repaint();
    for (auto _ : state)
        map.grid->repaint();
    state.counters["of_period"] =
        benchmark::Counter(double(state.iterations()) * kPeriodSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MapGridFullRepaintPlain(benchmark::State& state) {
    fullRepaint(state, controls::gsNone);
}
BENCHMARK(BM_MapGridFullRepaintPlain);

void BM_MapGridFullRepaintRelative(benchmark::State& state) {
    fullRepaint(state, controls::gsTermographyRelative);
}
BENCHMARK(BM_MapGridFullRepaintRelative);

void BM_MapGridMarkerMove(benchmark::State& state) {
    MapOnScreen map;
    bool high = false;
    for (auto _ : state) {
        high = !high;
        map.speed.InitData(high ? 2600 : 1100);
        QCoreApplication::sendPostedEvents(&map.host, QEvent::UpdateRequest);
    }
}
BENCHMARK(BM_MapGridMarkerMove);

VELMOR_BENCH_RATIO("BM_MapGridMarkerMove", "BM_MapGridFullRepaintPlain");

}  // namespace
