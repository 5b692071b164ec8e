// The largest acquisition a recording can make: two hours of samples at 100 ms in which every
// channel changes every time, with a marker each minute. Building, saving and reading it back
// are timed; the reader should cost little more than pugixml's parse of the same bytes, with
// the same call and options.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <pugixml.hpp>

#include "bench/BenchRatio.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/files/AcquisitionSlices.h"
#include "scope/files/AcquisitionWriter.h"

namespace {

constexpr std::int64_t kPeriodMs = 100;
constexpr std::int64_t kSamples = scope::kRecordingLimitMs / kPeriodMs;
constexpr std::int64_t kSamplesPerMarker = 60'000 / kPeriodMs;

std::shared_ptr<pugi::xml_document> buildTwoHours() {
    scope::AcquisitionWriter writer;
    writer.Start("15012026100000", {"1.0.0.0", 12, 60, "Two hours"});
    scope::ChannelValues values{};
    for (std::int64_t sample = 0; sample < kSamples; ++sample) {
        const auto step = std::int32_t(sample);
        values[1] = 800 + step % 5000;
        values[2] = -20 + step % 60;
        values[3] = step % 500;
        values[4] = 500 - step % 500;
        values[5] = -64 + step % 128;
        values[6] = 64 - step % 128;
        for (int channel = 7; channel <= scope::kLastChannel; ++channel)
            values[std::size_t(channel)] = step & 1;
        writer.WriteSample(sample * kPeriodMs, values, sample % kSamplesPerMarker == 0);
    }
    writer.CloseAcquisition(kSamples * kPeriodMs);
    return writer.document();
}

const std::string& twoHourText() {
    static const std::string text = scope::AcquisitionText(*buildTwoHours());
    return text;
}

void BM_BuildTwoHours(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(buildTwoHours());
    state.counters["samples"] = double(kSamples);
}
BENCHMARK(BM_BuildTwoHours)->Unit(benchmark::kMillisecond);

void BM_SaveTwoHours(benchmark::State& state) {
    const std::shared_ptr<pugi::xml_document> document = buildTwoHours();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("two-hours.mlx"));
    for (auto _ : state) {
        if (!scope::SaveAcquisition(*document, path))
            state.SkipWithError("the acquisition could not be saved");
    }
    state.counters["file_bytes"] = double(twoHourText().size());
}
BENCHMARK(BM_SaveTwoHours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadTwoHours(benchmark::State& state) {
    const std::string& text = twoHourText();
    for (auto _ : state) {
        scope::AcquisitionReadResult result = scope::ReadAcquisition(text);
        if (!result)
            state.SkipWithError(result.reason.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    state.counters["file_bytes"] = double(text.size());
}
BENCHMARK(BM_ReadTwoHours)->Unit(benchmark::kMillisecond);

// The reader's own parse, without walking the document.
void BM_PugixmlParseTwoHours(benchmark::State& state) {
    const std::string& text = twoHourText();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(
            text.data(), text.size(), scope::AcquisitionParseOptions(), pugi::encoding_auto));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_PugixmlParseTwoHours)->Unit(benchmark::kMillisecond);

// The same reader with the whole document parsed at once, as it reads a text it cannot cut:
// the walk then reads every node of a tree far larger than the cache back from memory.
void BM_ReadTwoHoursWhole(benchmark::State& state) {
    const std::string& text = twoHourText();
    for (auto _ : state) {
        scope::AcquisitionReadResult result = scope::ReadWholeAcquisition(text);
        if (!result)
            state.SkipWithError(result.reason.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_ReadTwoHoursWhole)->Unit(benchmark::kMillisecond);

VELMOR_BENCH_RATIO("BM_ReadTwoHours", "BM_PugixmlParseTwoHours");
VELMOR_BENCH_RATIO("BM_ReadTwoHoursWhole", "BM_PugixmlParseTwoHours");

}  // namespace
