// The two-hour acquisition, and pugixml's bare parse of it with the reader's call and options:
// the yardstick of every benchmark that reads the file.
#include "bench/TwoHourAcquisition.h"

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include "scope/files/AcquisitionReader.h"
#include "scope/files/AcquisitionSlices.h"
#include "scope/files/AcquisitionWriter.h"

namespace bench {

namespace {

// Builds the recording in memory through the writer, turns it into text once per process and times
// a parse of that text. The first caller of the text pays for building it, and later callers get
// the same string. Two hours at 100 ms make 72,000 samples, 600 from one marker to the next.
constexpr std::int64_t kPeriodMs = 100;
constexpr std::int64_t kSamples = scope::kRecordingLimitMs / kPeriodMs;
constexpr std::int64_t kSamplesPerMarker = 60'000 / kPeriodMs;

}  // namespace

std::shared_ptr<pugi::xml_document> buildTwoHours() {
    scope::AcquisitionWriter writer;
    writer.Start("15012026100000", {"1.0.0.0", 12, 60, "Two hours"});
    scope::ChannelValues values{};
    for (std::int64_t sample = 0; sample < kSamples; ++sample) {
        const auto step = std::int32_t(sample);
        // Each remainder moves by one per sample and jumps where it wraps, so no value repeats the
        // one before: values[4] falls from 500 to 1, then returns to 500.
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
    // One period after the last sample, whose time is 71,999 * 100 = 7,199,900 ms.
    writer.CloseAcquisition(kSamples * kPeriodMs);
    return writer.document();
}

const std::string& twoHourText() {
    static const std::string text = scope::AcquisitionText(*buildTwoHours());
    return text;
}

namespace {

void BM_PugixmlParseTwoHours(benchmark::State& state) {
    const std::string& text = twoHourText();
    for (auto _ : state) {
        // load_buffer parses its own copy, so the shared text stays intact for the next pass.
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(
            text.data(), text.size(), scope::AcquisitionParseOptions(), pugi::encoding_auto));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_PugixmlParseTwoHours)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace bench
