/*
 * Runs FirstEntryOfEachChannel over tables of Series entries. Entries count as the same when their
 * channel numbers agree, whatever their names, and those kept must stay in the order of the input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scope/files/SeriesChannels.h"

namespace scope {
namespace {

struct SeriesRow {
    const char* what;
    std::vector<AcquisitionSeriesEntry> series;
    std::vector<AcquisitionSeriesEntry> expected;
};

class FirstEntryOfEachChannelTest : public testing::TestWithParam<SeriesRow> {};

TEST_P(FirstEntryOfEachChannelTest, KeepsTheFirstEntryNamingEachChannelInOrder) {
    EXPECT_EQ(FirstEntryOfEachChannel(GetParam().series), GetParam().expected);
}

// The parentheses matter: they pick the constructor that makes the given number of copies.
std::vector<AcquisitionSeriesEntry> repeated(const AcquisitionSeriesEntry& entry, int times) {
    return std::vector<AcquisitionSeriesEntry>(std::size_t(times), entry);
}

std::vector<AcquisitionSeriesEntry> everyName() {
    std::vector<AcquisitionSeriesEntry> series;
    // Counts down so that a result sorted by channel would fail the test.
    for (int channel = 999; channel >= 0; --channel) {
        std::string name = std::to_string(channel);
        // Pads to three digits, so 7 becomes "P007" and 42 becomes "P042".
        series.push_back({"P" + std::string(3 - name.size(), '0') + name, channel});
    }
    return series;
}

// In the alias row PM011 comes first for channel 11, so it stays under that name, and the later
// P011 and second PM011 are dropped.
INSTANTIATE_TEST_SUITE_P(
    Rows, FirstEntryOfEachChannelTest,
    testing::Values(SeriesRow{"nothing_listed", {}, {}},
                    SeriesRow{"distinct_channels_keep_the_files_order",
                              {{"P002", 2}, {"P001", 1}, {"P011", 11}},
                              {{"P002", 2}, {"P001", 1}, {"P011", 11}}},
                    SeriesRow{"a_channel_listed_many_times_gives_one_entry",
                              repeated({"P001", 1}, 2000),
                              {{"P001", 1}}},
                    SeriesRow{"the_alias_and_the_name_of_channel_11_are_one_channel",
                              {{"PM011", 11}, {"P001", 1}, {"P011", 11}, {"PM011", 11}},
                              {{"PM011", 11}, {"P001", 1}}},
                    SeriesRow{"every_name_the_reader_accepts_stays", everyName(), everyName()}),
    [](const testing::TestParamInfo<SeriesRow>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace scope
