// Acquisition files from anywhere: the reader must answer every buffer with a model or a reason,
// and a model it gives must hold together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scope/AcquisitionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const scope::AcquisitionReadResult result =
        scope::ReadAcquisition(std::span(reinterpret_cast<const char*>(data), size));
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
