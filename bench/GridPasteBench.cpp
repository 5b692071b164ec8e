// What a paste costs before it writes a cell: 20 kB of clipboard text, 10,000 tabs then 10,000
// line breaks, on the 8 × 8 advance map. The whole parse (lines, then the block's fields at the
// selected cell) is measured against splitting the text into lines alone. The printed ratio,
// the whole parse over the lines alone, must stay at 2 or below: the fields cost what the map
// holds, not what the text's first line and its number of lines multiply to.
#include <benchmark/benchmark.h>

#include <QString>

#include "bench/BenchRatio.h"
#include "controls/grid/GridClipboardText.h"

namespace {

const QString& wideText() {
    static const QString text = QString(10000, u'\t') + QString(10000, u'\n');
    return text;
}

void BM_GridPasteLinesAlone(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(controls::gridPasteLines(wideText()));
}
BENCHMARK(BM_GridPasteLinesAlone);

void BM_GridPasteWhole(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            controls::gridPasteFields(controls::gridPasteLines(wideText()), 0, 0, 8, 8));
}
BENCHMARK(BM_GridPasteWhole);

}  // namespace

VELMOR_BENCH_RATIO("BM_GridPasteLinesAlone", "BM_GridPasteWhole");
