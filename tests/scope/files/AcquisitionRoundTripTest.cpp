/*
 * Records random samples with AcquisitionWriter, turns the document into text, reads it back and
 * checks that nothing was lost. The file stores mostly changes, so the test rebuilds every full
 * sample by holding each channel at the last value read and compares that with what was recorded.
 * The same text also goes through the sliced read, which must give an equal model. A fixed seed
 * per case makes a failure repeatable.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "scope/files/AcquisitionReader.h"
#include "scope/files/AcquisitionSlices.h"
#include "scope/files/AcquisitionWriter.h"

namespace scope {
namespace {

// The two vectors run in parallel: markers[i] belongs to samples[i], and both get one element per
// sample.
struct Recorded {
    std::vector<ChannelValues> samples;
    std::vector<bool> markers;
};

// Channels change at random, each on its own, with values anywhere in 32 bits except the one
// that means "no value"; flags stay 0 or 1 as the channel table gives them.
Recorded randomRecording(std::uint32_t seed, std::size_t count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int32_t> anyValue;
    std::bernoulli_distribution changes(0.3);
    std::bernoulli_distribution marks(0.05);
    Recorded recorded;
    // Carried over from sample to sample, so a channel that is skipped keeps its value. Slot 0 is
    // outside the channel range and stays zero.
    ChannelValues current{};
    for (std::size_t sample = 0; sample < count; ++sample) {
        for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
            // The first sample draws a value for every channel; from then on a channel changes
            // with probability 0.3.
            if (sample > 0 && !changes(random))
                continue;
            std::int32_t value = channel >= 7 ? std::int32_t(random() & 1) : anyValue(random);
            if (value == kNoValue)
                value = 0;
            current[std::size_t(channel)] = value;
        }
        recorded.samples.push_back(current);
        recorded.markers.push_back(marks(random));
    }
    return recorded;
}

class AcquisitionRoundTripTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(AcquisitionRoundTripTest, HoldingEachChannelAtItsLastValueGivesBackEverySample) {
    const Recorded recorded = randomRecording(GetParam(), 400);
    AcquisitionWriter writer;
    writer.Start("15012026100000", {"1.0.0.0", 3, 60, "Round trip"});
    for (std::size_t sample = 0; sample < recorded.samples.size(); ++sample)
        writer.WriteSample(std::int64_t(sample) * 100, recorded.samples[sample],
                           recorded.markers[sample]);
    // Closing adds a sample of its own, so 400 recorded samples at 0 to 39900 are followed by one
    // at 40000 and the model holds 401.
    writer.CloseAcquisition(std::int64_t(recorded.samples.size()) * 100);

    const std::string text = AcquisitionText(*writer.document());
    const AcquisitionReadResult read = ReadAcquisition(text);
    ASSERT_TRUE(read) << read.reason;
    const AcquisitionModel& model = read.model;
    // Read a few samples at a time, the same text gives the same model.
    const std::optional<AcquisitionReadResult> sliced = ReadAcquisitionInSlices(text, 1024);
    ASSERT_TRUE(sliced.has_value());
    EXPECT_TRUE(sliced->model == model);
    ASSERT_EQ(model.sampleCount(), recorded.samples.size() + 1);

    // Starts at zero like the recording, so the unused slot 0 matches and the arrays can be
    // compared whole.
    ChannelValues held{};
    for (std::size_t sample = 0; sample < model.sampleCount(); ++sample) {
        bool marked = false;
        for (const AcquisitionEntry& entry : model.entriesOf(sample)) {
            if (entry.isMarker())
                marked = true;
            else
                held[std::size_t(entry.channel)] = entry.value;
        }
        // The closing sample has no recorded counterpart and must repeat the last one: sample 400
        // is compared with source 399.
        const std::size_t source = std::min(sample, recorded.samples.size() - 1);
        EXPECT_EQ(model.timeOf(sample), sample * 100);
        EXPECT_EQ(held, recorded.samples[source]) << "sample " << sample;
        // The bounds test comes first because markers has no element for the closing sample, which
        // must be unmarked.
        EXPECT_EQ(marked, sample < recorded.samples.size() && recorded.markers[sample]);
    }
    // Series must list the channels in rising order without gaps, channel 1 at index 0.
    ASSERT_EQ(model.series.size(), std::size_t(kLastChannel));
    for (int channel = kFirstChannel; channel <= kLastChannel; ++channel)
        EXPECT_EQ(model.series[std::size_t(channel - 1)].channel, channel);
    EXPECT_EQ(model.config.C010, "Round trip");
    EXPECT_EQ(model.config.C008, "3");
}

INSTANTIATE_TEST_SUITE_P(Seeds, AcquisitionRoundTripTest, testing::Values(1u, 2u, 20261215u));

}  // namespace
}  // namespace scope
