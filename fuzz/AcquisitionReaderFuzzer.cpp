// Acquisition files from anywhere: the reader must answer every buffer with a model or a reason,
// a model it gives must hold together, and reading the samples in slices must never answer
// otherwise than reading the document whole. Of its Series, each channel gives one trace and
// one column: the first entry naming it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "scope/files/AcquisitionReader.h"
#include "scope/files/AcquisitionSlices.h"
#include "scope/files/SeriesChannels.h"

namespace {

// Slices of a few bytes put every candidate cut of a small input to the test, and pieces of a
// few bytes every way the text can come in.
void checkSlicedRead(std::span<const char> bytes) {
    if (bytes.size() < 2)
        return;
    const std::size_t sliceBytes = 1 + std::uint8_t(bytes[0]) % 32;
    const std::size_t pieceBytes = 1 + std::uint8_t(bytes[1]) % 64;
    const std::optional<scope::AcquisitionReadResult> sliced =
        scope::ReadAcquisitionInSlices(bytes, sliceBytes, pieceBytes);
    if (!sliced)
        return;
    const scope::AcquisitionReadResult whole = scope::ReadWholeAcquisition(bytes);
    if (!*sliced || !whole || !(sliced->model == whole.model))
        std::abort();
}

void checkFirstEntries(const std::vector<scope::AcquisitionSeriesEntry>& series) {
    const std::vector<scope::AcquisitionSeriesEntry> first = scope::FirstEntryOfEachChannel(series);
    auto from = series.begin();
    for (const scope::AcquisitionSeriesEntry& entry : first) {
        // In the file's order, and the first of the whole list naming its channel.
        const auto at = std::find(from, series.end(), entry);
        if (at == series.end())
            std::abort();
        const auto sameChannel = [&entry](const scope::AcquisitionSeriesEntry& other) {
            return other.channel == entry.channel;
        };
        if (std::find_if(series.begin(), series.end(), sameChannel) != at)
            std::abort();
        from = at + 1;
    }
    // Every channel named has its entry.
    for (const scope::AcquisitionSeriesEntry& entry : series) {
        if (std::none_of(first.begin(), first.end(),
                         [&entry](const auto& kept) { return kept.channel == entry.channel; }))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span bytes(reinterpret_cast<const char*>(data), size);
    checkSlicedRead(bytes);
    const scope::AcquisitionReadResult result = scope::ReadAcquisition(bytes);
    if (!result) {
        if (result.reason.empty())
            std::abort();
        return 0;
    }
    const scope::AcquisitionModel& model = result.model;
    for (const scope::AcquisitionSeriesEntry& entry : model.series) {
        if (entry.channel < 0 || entry.channel > 999)
            std::abort();
    }
    checkFirstEntries(model.series);
    std::size_t entries = 0;
    for (std::size_t sample = 0; sample < model.sampleCount(); ++sample) {
        for (const scope::AcquisitionEntry& entry : model.entriesOf(sample)) {
            if (!entry.isMarker() && (entry.channel < 0 || entry.channel > 999))
                std::abort();
            ++entries;
        }
    }
    if (entries > size)
        std::abort();
    return 0;
}
