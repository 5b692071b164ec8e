// Compares the program's number text with Qt's own conversions of the same values:
// floatToText against QString::number(v, 'g', 15), textToFloat against QLocale::toDouble, and
// the file form against QString::number(v, 'g', 6); the pattern form of measured values against
// floatToText on the same values.
#include <benchmark/benchmark.h>

#include <QLocale>
#include <QString>
#include <vector>

#include "bench/BenchRatio.h"
#include "platform/text/NumberText.h"

namespace {

// A thousand values of both signs, from -185 at i = 0 through 0.5 at i = 500 to 185.629 at i =
// 999. The small second term gives them a third decimal.
const std::vector<double>& values() {
    static const std::vector<double> v = [] {
        std::vector<double> out;
        for (int i = 0; i < 1000; ++i)
            out.push_back((i - 500) * 0.37 + i * 1e-3);
        return out;
    }();
    return v;
}

// The texts of those same values, written with a point whatever the system's locale, so both
// parsers can read them.
const std::vector<QString>& texts() {
    static const std::vector<QString> t = [] {
        std::vector<QString> out;
        for (double v : values())
            out.push_back(QString::number(v, 'g', 15));
        return out;
    }();
    return t;
}

// Passed explicitly, so the results do not hang on the machine's regional settings.
const platform::FormatSettings kPoint{u'.', u','};

// One iteration converts all thousand values, so a reported time is for a thousand conversions.
// DoNotOptimize keeps the compiler from dropping the unused results.
void BM_FloatToText(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : values())
            benchmark::DoNotOptimize(platform::floatToText(v, kPoint));
    }
}
BENCHMARK(BM_FloatToText);

void BM_QtNumberG15(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : values())
            benchmark::DoNotOptimize(QString::number(v, 'g', 15));
    }
}
BENCHMARK(BM_QtNumberG15);

void BM_FormatFloat(benchmark::State& state) {
    // Built ahead of the loop, so its construction is not timed.
    const QString pattern = QStringLiteral("0.00 V");
    for (auto _ : state) {
        for (double v : values())
            benchmark::DoNotOptimize(platform::formatFloat(pattern, v, kPoint));
    }
}
BENCHMARK(BM_FormatFloat);

void BM_TextToFloat(benchmark::State& state) {
    for (auto _ : state) {
        for (const QString& t : texts())
            benchmark::DoNotOptimize(platform::textToFloat(t, kPoint));
    }
}
BENCHMARK(BM_TextToFloat);

void BM_QLocaleToDouble(benchmark::State& state) {
    // The C locale reads a point as the decimal sign, as the texts need.
    const QLocale c = QLocale::c();
    for (auto _ : state) {
        for (const QString& t : texts()) {
            bool ok = false;
            benchmark::DoNotOptimize(c.toDouble(t, &ok));
        }
    }
}
BENCHMARK(BM_QLocaleToDouble);

void BM_FileFloatToText(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : values())
            benchmark::DoNotOptimize(platform::fileFloatToText(v));
    }
}
BENCHMARK(BM_FileFloatToText);

void BM_QtNumberG6(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : values())
            benchmark::DoNotOptimize(QString::number(v, 'g', 6));
    }
}
BENCHMARK(BM_QtNumberG6);

// Both sides of a pair go through the same thousand inputs, so the ratio of their times is also
// the ratio for one conversion.
VELMOR_BENCH_RATIO("BM_FloatToText", "BM_QtNumberG15");
VELMOR_BENCH_RATIO("BM_TextToFloat", "BM_QLocaleToDouble");
VELMOR_BENCH_RATIO("BM_FileFloatToText", "BM_QtNumberG6");
VELMOR_BENCH_RATIO("BM_FormatFloat", "BM_FloatToText");

}  // namespace
