// What one status poll costs a gauge: a new Value on the 200 x 200 engine-speed dial, against a
// plain copy of that dial's pixels. The redraw copies the dial once and draws a small needle, so
// it stays within a few copies; a conversion of the picture on every redraw would not.
#include <benchmark/benchmark.h>

#include <QImage>

#include "bench/BenchRatio.h"
#include "controls/painted/ProgramPictures.h"
#include "controls/painted/gauge/ZulGauge.h"

namespace {

using controls::TPicture;

TPicture engineSpeedDial() {
    return controls::programPicture(QStringLiteral("dial-rpm-9000"), TPicture::Kind::Bitmap);
}

void BM_GaugeSetValue(benchmark::State& state) {
    controls::TZULGauge gauge;
    gauge.SetDialImage(engineSpeedDial());
    gauge.SetMaxValue(9000);
    gauge.SetStartAngle(45);
    gauge.SetEndAngle(315);
    int value = 0;
    for (auto _ : state) {
        value = (value + 37) % 9000;
        gauge.SetValue(value);
        benchmark::DoNotOptimize(gauge.Picture().Image().constBits());
    }
}
BENCHMARK(BM_GaugeSetValue);

void BM_DialCopy(benchmark::State& state) {
    const QImage dial = engineSpeedDial().Image();
    for (auto _ : state) {
        QImage copy = dial.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_DialCopy);

VELMOR_BENCH_RATIO("BM_GaugeSetValue", "BM_DialCopy");

}  // namespace
