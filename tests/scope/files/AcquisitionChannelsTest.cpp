/*
 * Checks how a set of live values becomes the twelve recorded channels, and what the channels are
 * called. Each row runs as its own parameterized test and compares all twelve values at once, so a
 * value in the wrong column fails just like a wrong value. Column 0 is 0 in these rows, columns 1
 * to 6 carry the readings in the order of the live values, and 7 to 11 carry single flag bits.
 */
#include <gtest/gtest.h>

#include <string>

#include "scope/files/AcquisitionChannels.h"

namespace scope {
namespace {

struct ChannelRow {
    // Becomes the test's name through the generator at the end of the suite, so it must be unique
    // and made of letters, digits and underscores.
    const char* what;
    LiveValues live;
    // Voltages are kept in hundredths: 0.125 is 12.5 and gives 12, 0.375 is 37.5 and gives 38.
    // Flag bits 1, 2, 3, 4 and 7 fill columns 7 to 11 in that order, so 0x04 | 0x80, bits 2 and 7,
    // sets columns 8 and 11, while 0x161 has none of the five and leaves zeros.
    ChannelValues expected;
};

class ChannelTableTest : public testing::TestWithParam<ChannelRow> {};

TEST_P(ChannelTableTest, GivesEachChannelItsValue) {
    EXPECT_EQ(ChannelTable(GetParam().live), GetParam().expected);
}

// Voltages are exact binary fractions, so each half really is a half and must go to the even
// neighbour: a "round half away from zero" would give 13, 63 and 463.
INSTANTIATE_TEST_SUITE_P(Rows, ChannelTableTest,
                         testing::Values(ChannelRow{"integers_pass_through",
                                                    {3250, -12, 0.0, 0.0, -7, 45, 0},
                                                    {0, 3250, -12, 0, 0, -7, 45, 0, 0, 0, 0, 0}},
                                         ChannelRow{"halves_go_to_the_even_neighbour",
                                                    {0, 0, 0.125, 0.375, 0, 0, 0},
                                                    {0, 0, 0, 12, 38, 0, 0, 0, 0, 0, 0, 0}},
                                         ChannelRow{"more_halves",
                                                    {0, 0, 0.625, 0.875, 0, 0, 0},
                                                    {0, 0, 0, 62, 88, 0, 0, 0, 0, 0, 0, 0}},
                                         ChannelRow{"a_half_near_the_top",
                                                    {0, 0, 4.625, 0.0, 0, 0, 0},
                                                    {0, 0, 0, 462, 0, 0, 0, 0, 0, 0, 0, 0}},
                                         ChannelRow{"voltages_round_to_hundredths",
                                                    {0, 0, 4.999, 2.5, 0, 0, 0},
                                                    {0, 0, 0, 500, 250, 0, 0, 0, 0, 0, 0, 0}},
                                         ChannelRow{"flag_bits_one_to_four_and_seven",
                                                    {0, 0, 0.0, 0.0, 0, 0, 0x9E},
                                                    {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
                                         ChannelRow{"other_flag_bits_are_not_recorded",
                                                    {0, 0, 0.0, 0.0, 0, 0, 0x161},
                                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                         ChannelRow{"each_flag_alone",
                                                    {0, 0, 0.0, 0.0, 0, 0, 0x04 | 0x80},
                                                    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}}),
                         [](const testing::TestParamInfo<ChannelRow>& info) {
                             return std::string(info.param.what);
                         });

TEST(ChannelNameTest, NamesChannelsAndFallsBackToChannelZero) {
    EXPECT_STREQ(ChannelName(0), "P000");
    EXPECT_STREQ(ChannelName(1), "P001");
    EXPECT_STREQ(ChannelName(10), "P010");
    EXPECT_STREQ(ChannelName(11), "P011");
    // The valid indices end at 11. One past the end and a negative one both give the name of
    // channel 0, so a caller cannot tell a bad index from the name.
    EXPECT_STREQ(ChannelName(12), "P000");
    EXPECT_STREQ(ChannelName(-1), "P000");
}

}  // namespace
}  // namespace scope
