/*
 * Checks how a waveform is built from teeth and how two cursors move over it. The builder turns
 * periods and edges into parallel lists of times and levels, where a jump is two points at the
 * same time. The searching, snapping and stepping tests run on the times of one shared wave, so a
 * change to its teeth changes their expected numbers as well. The window and caption tests use
 * plain numbers and need no wave.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/text/NumberText.h"
#include "scope/LearnedWave.h"

namespace scope {
namespace {

// One period of the wave: the level flips at edge, counted from the tooth's own start, and flips
// back where the period ends.
struct Tooth {
    double period;
    double edge;
};

// Three teeth in microseconds: 2 ms falling at 1, 3 ms at 0.5, 6 ms at 3.
const Tooth kTeeth[] = {{2000, 1000}, {3000, 500}, {6000, 3000}};

// The teeth are given in microseconds and the points come out in milliseconds, 2000 becoming 2,
// with 1000 as the builder's second argument. Finish() comes after the last tooth and before the
// points are read.
LearnedWaveBuilder waveOf(bool startsHigh) {
    LearnedWaveBuilder wave(startsHigh, 1000);
    for (const Tooth& tooth : kTeeth)
        wave.AddTooth(tooth.period, tooth.edge);
    wave.Finish();
    return wave;
}

std::vector<double> timesOf(const LearnedWaveBuilder& wave) {
    return {wave.Times().begin(), wave.Times().end()};
}

TEST(LearnedWave, PointsToothByTooth) {
    // Edges add up over the teeth: the second starts at 2, flips at 2 + 0.5 = 2.5 and ends at 2 +
    // 3 = 5; the third flips at 5 + 3 = 8 and ends at 11. Jumps take two points, so the times 1,
    // 2, 2.5, 5 and 8 appear twice.
    const std::vector<double> times{0, 1, 1, 2, 2, 2.5, 2.5, 5, 5, 8, 8, 11};
    const std::vector<double> high{1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0};
    {
        const LearnedWaveBuilder wave = waveOf(true);
        EXPECT_EQ(timesOf(wave), times);
        EXPECT_EQ(std::vector<double>(wave.Levels().begin(), wave.Levels().end()), high);
        EXPECT_DOUBLE_EQ(wave.Total(), 11);
    }
    {
        // Starting low, the wave ends on a fall at its end.
        const LearnedWaveBuilder wave = waveOf(false);
        std::vector<double> low;
        // The wave starting low is the mirror image of the high one, so it stands at 1 when it
        // reaches 11 and needs one more point there to come down to 0.
        for (const double level : high)
            low.push_back(1 - level);
        std::vector<double> endedTimes = times;
        endedTimes.push_back(11);
        low.push_back(0);
        EXPECT_EQ(timesOf(wave), endedTimes);
        EXPECT_EQ(std::vector<double>(wave.Levels().begin(), wave.Levels().end()), low);
    }
}

TEST(LearnedWave, WindowAndStartingCursors) {
    // The expected values follow rounding to tens with ties going to the even ten: 725 gives 720,
    // but 735 gives 740. The cursors lie at a quarter and three quarters of the window, rounded
    // the same way: for 740, 185 becomes 180 and 555 becomes 560.
    const struct {
        double total;
        double window;
        double x1;
        double x2;
    } rows[] = {
        {725.3, 730, 180, 550}, {725, 720, 180, 540}, {735, 740, 180, 560},
        {244, 240, 60, 180},    {0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(RoundToTen(row.total), row.window) << row.total;
        const CursorPair cursors = StartingCursors(row.window);
        EXPECT_EQ(cursors.x1, row.x1) << row.total;
        EXPECT_EQ(cursors.x2, row.x2) << row.total;
    }
}

TEST(LearnedWave, CursorCaptions) {
    // Fixes the decimal point for this test, so the captions do not depend on the locale of the
    // machine.
    const platform::ScopedFormatSettings dot({u'.', u','});
    // Captions are cut to three decimals and not rounded, so 12.3456 gives "12.345". A value just
    // under a thousandth still counts as having reached it: 2.0019999 gives "2.002". Trailing
    // zeros are dropped.
    const struct {
        double ms;
        const char* caption;
    } rows[] = {
        {12.3456, "12.345"}, {60, "60"}, {120, "120"},         {0.001, "0.001"},
        {547.5, "547.5"},    {0, "0"},   {2.0019999, "2.002"}, {2.0014999, "2.001"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CursorCaption(row.ms), QString::fromLatin1(row.caption)) << row.ms;
}

TEST(LearnedWave, NeighbourEdges) {
    const std::vector<double> times = timesOf(waveOf(false));
    const std::vector<double> none;
    // The function returns true when it finds no edge, hence the field fails, and hands back the
    // edge through x. From an edge the search must pass both points at that time, or it would find
    // the edge it started on.
    const struct {
        const std::vector<double>* times;
        double x;
        bool forward;
        bool fails;
        double found;
    } rows[] = {
        {&times, 1, true, false, 2},       // from an edge to the next
        {&times, 2, true, false, 2.5},     //
        {&times, 2.5, false, false, 2},    // and back
        {&times, 11, true, true, 0},       // the last edge has no next
        {&times, 0, false, true, 0},       // nothing before the first sample
        {&times, 3, true, false, 5},       // between edges, either way
        {&times, 3, false, false, 2.5},    //
        {&times, 4.5, false, false, 2.5},  //
        {&none, 3, true, true, 0},         // no wave at all
    };
    for (const auto& row : rows) {
        double x = row.x;
        EXPECT_EQ(FindNeighbourEdge(*row.times, x, row.forward), row.fails) << row.x;
        // After a failed search the value left in x is not checked.
        if (!row.fails) {
            EXPECT_EQ(x, row.found) << row.x;
        }
    }
}

TEST(LearnedWave, SnapChoice) {
    const std::vector<double> times = timesOf(waveOf(true));
    const std::vector<double> single{4};
    // The nearer neighbour wins. From 6.5 both 5 and 8 are 1.5 away and the earlier is taken; from
    // 6.6 the distances are 1.6 and 1.4, so it is 8. An edge does not snap to itself: 2.5 goes to
    // 2.
    const struct {
        const std::vector<double>* times;
        double x;
        std::optional<double> snapped;
    } rows[] = {
        {&single, 4, std::nullopt},  // neither way finds an edge
        {&times, 6.5, 5},            // a tie goes back
        {&times, 6.6, 8},            //
        {&times, 2.5, 2},            // on an edge: the nearer neighbour
        {&times, 8, 5},              // on an edge halfway between two
        {&times, 10, 8},             // past the last edge: only one way
    };
    for (const auto& row : rows)
        EXPECT_EQ(SnapToEdge(*row.times, row.x), row.snapped) << row.x;
}

TEST(LearnedWave, ArrowStepsToEdges) {
    const std::vector<double> times = timesOf(waveOf(true));
    // With both cursors active the step is all or nothing: from 1 and 11 forward, X1 could go to
    // 2, but X2 has no next edge and so both stay. With X1 alone active the same start does move
    // it to 2.
    const struct {
        ActiveCursor active;
        bool forward;
        double x1;
        double x2;
        double movedX1;
        double movedX2;
    } rows[] = {
        {ActiveCursor::X1, true, 1, 8, 2, 8},
        {ActiveCursor::X2, true, 1, 8, 1, 11},
        {ActiveCursor::Both, true, 1, 8, 2, 11},
        {ActiveCursor::Both, true, 1, 11, 1, 11},  // X2 has no next edge: neither moves
        {ActiveCursor::X1, true, 1, 11, 2, 11},
        {ActiveCursor::Both, false, 0, 8, 0, 8},  // X1 has no edge before
        {ActiveCursor::X2, false, 0, 8, 0, 5},
    };
    for (const auto& row : rows) {
        // The step changes the cursors in place, so it works on copies of the constant row.
        double x1 = row.x1;
        double x2 = row.x2;
        StepCursorsToEdges(times, row.active, row.forward, x1, x2);
        EXPECT_EQ(x1, row.movedX1) << int(row.active) << row.x1 << row.x2;
        EXPECT_EQ(x2, row.movedX2) << int(row.active) << row.x1 << row.x2;
    }
}

}  // namespace
}  // namespace scope
