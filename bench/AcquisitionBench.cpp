// The largest acquisition a recording can make (bench/TwoHourAcquisition.h): building, saving
// and reading it back are timed; the reader should cost little more than pugixml's parse of the
// same bytes, with the same call and options. Its conversion to a tab-separated ".xls" should run
// at least half as fast as writing the same bytes to disk in one write.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <pugixml.hpp>

#include "bench/BenchRatio.h"
#include "bench/TwoHourAcquisition.h"
#include "platform/files/AtomicFile.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/files/AcquisitionSlices.h"
#include "scope/files/AcquisitionWriter.h"
#include "scope/files/SpreadsheetExport.h"

namespace {

using bench::buildTwoHours;
using bench::twoHourText;

constexpr std::int64_t kSamples = scope::kRecordingLimitMs / 100;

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

// The file factors of the default trace settings: hundredths for throttle and trimmer.
std::int32_t defaultFileFactor(int channel) {
    return channel == 3 || channel == 4 ? 100 : 1;
}

const scope::AcquisitionModel& twoHourModel() {
    static const scope::AcquisitionReadResult read = scope::ReadAcquisition(twoHourText());
    return read.model;
}

// The conversion as the window writes it, streamed into the file.
bool exportTo(const QString& path, const scope::AcquisitionModel& model) {
    return bool(platform::writeFileAtomically(path, [&model](QIODevice& device, QString& error) {
        return scope::WriteSpreadsheet(device, model, defaultFileFactor, error);
    }));
}

// From the read model to the ".xls" on disk.
void BM_ExportTwoHours(benchmark::State& state) {
    const scope::AcquisitionModel& model = twoHourModel();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("two-hours.xls"));
    for (auto _ : state) {
        if (!exportTo(path, model))
            state.SkipWithError("the export could not be written");
    }
}
BENCHMARK(BM_ExportTwoHours)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writing the export's bytes alone, in one write.
void BM_WriteExportBytes(benchmark::State& state) {
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!scope::WriteSpreadsheet(buffer, twoHourModel(), defaultFileFactor, error)) {
        state.SkipWithError("the export could not be made");
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("two-hours.xls"));
    for (auto _ : state) {
        if (!platform::writeFileAtomically(path, text))
            state.SkipWithError("the bytes could not be written");
    }
    state.counters["file_bytes"] = double(text.size());
}
BENCHMARK(BM_WriteExportBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole conversion command: read the ".mlx" from disk, export, write.
void BM_ConvertTwoHoursFile(benchmark::State& state) {
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("two-hours.mlx"));
    if (!scope::SaveAcquisition(*buildTwoHours(), source)) {
        state.SkipWithError("the acquisition could not be saved");
        return;
    }
    for (auto _ : state) {
        const scope::AcquisitionReadResult read = scope::ReadAcquisitionFile(source);
        if (!read || !exportTo(scope::SpreadsheetPathFor(source), read.model))
            state.SkipWithError("the conversion failed");
    }
}
BENCHMARK(BM_ConvertTwoHoursFile)->Unit(benchmark::kMillisecond)->UseRealTime();

VELMOR_BENCH_RATIO("BM_ReadTwoHours", "BM_PugixmlParseTwoHours");
VELMOR_BENCH_RATIO("BM_ReadTwoHoursWhole", "BM_PugixmlParseTwoHours");
VELMOR_BENCH_RATIO("BM_ExportTwoHours/real_time", "BM_WriteExportBytes/real_time");

}  // namespace
