/*
 * Checks the arithmetic behind the chart's cursors, zoom and markers without drawing anything.
 * Most tests walk a table of inputs and worked results. The functions that move cursors change
 * them in place, so those loops copy a row's values before each call. The nearest-sample search is
 * also compared with a plain linear scan on random data, and the scan itself is held to the same
 * table, so a mistake in the scan cannot pass as the rule.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/text/NumberText.h"
#include "scope/chart/CursorRules.h"

namespace scope {
namespace {

// The scan the rule is stated as: the first interval holding x decides.
int scannedNearest(const std::vector<double>& times, double x) {
    // Tested before the negative case, so an empty list gives -1 whatever x is.
    if (times.empty())
        return -1;
    // A negative x picks the first sample without looking at the times at all.
    if (x < 0)
        return 0;
    const int count = int(times.size());
    for (int i = 0; i < count - 1; ++i) {
        // The strict comparison gives a tie to the left sample: 1.5 between 1.0 and 2.0 yields
        // index 0. Both ends are inclusive, so an x equal to a sample is decided by the interval
        // that ends there, not the one that starts there.
        if (x >= times[i] && x <= times[i + 1])
            return times[i + 1] - x < x - times[i] ? i + 1 : i;
    }
    // Reached when no interval holds x, or when there is a single sample, for which both answers
    // are 0.
    return x < times[0] ? 0 : count - 1;
}

TEST(CursorRules, NearestSampleIndex) {
    // The three equal times show which copy is chosen. From the left 1.6 gives the first, index 1;
    // from the right 2.4 gives the last, index 3; and 2.0 itself gives 1, because the interval 1.0
    // to 2.0 is met first.
    const std::vector<double> samples{1.0, 2.0, 2.0, 2.0, 3.0, 5.0};
    const struct {
        std::vector<double> times;
        double x;
        int index;
    } rows[] = {
        {samples, -0.5, 0}, {samples, 0.5, 0}, {samples, 9.0, 5}, {samples, 4.0, 4},
        {samples, 4.1, 5},  {samples, 1.4, 0}, {samples, 1.6, 1}, {samples, 2.0, 1},
        {samples, 2.4, 3},  {samples, 2.6, 4}, {samples, 1.5, 0}, {{7.0}, 3.0, 0},
        {{7.0}, 9.0, 0},    {{}, 3.0, -1},     {{}, -1.0, -1},    {{0.0, 0.0}, 0.0, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(NearestSampleIndex(row.times, row.x), row.index) << row.x;
        EXPECT_EQ(scannedNearest(row.times, row.x), row.index) << row.x;
    }
}

TEST(CursorRules, NearestSampleIndexAnswersAsTheScanOnRandomSortedTimes) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(33);
    for (int round = 0; round < 300; ++round) {
        // Sizes run from 0 to 39, so empty and single-sample lists come up as well.
        std::vector<double> times(std::size_t(random() % 40));
        double t = double(random() % 5) * 0.25;
        for (double& time : times) {
            // Many repeated times, as closing elements and wave edges give.
            if (random() % 3 == 0)
                t += double(random() % 8) * 0.25;
            time = t;
        }
        for (int probe = 0; probe < 40; ++probe) {
            // x runs from -1.25 to 23.625 in steps of 0.125, while the times are multiples of
            // 0.25. Doubles hold both exactly, so a tie is a real tie and rounding cannot hide a
            // difference between the two searches.
            const double x = double(int(random() % 200) - 10) * 0.125;
            ASSERT_EQ(NearestSampleIndex(times, x), scannedNearest(times, x)) << x;
        }
    }
}

TEST(CursorRules, CaptionsCutHundredthsAndLegendValuesCutSymmetrically) {
    // The expected texts use a decimal point, so the separator is pinned for this test.
    const platform::ScopedFormatSettings dot({u'.', u','});
    // Captions are cut, not rounded: 1.236 gives 1.23. The 0.29 row guards against a bare
    // truncation, since 0.29 * 100 is slightly below 29 in doubles and would come out as 0.28.
    const struct {
        double value;
        const char* caption;
    } captions[] = {{1.234, "1.23"},
                    {1.236, "1.23"},
                    {10.0 - 1.0, "9"},
                    {0.29, "0.29"},
                    {2.0 - 0.02 * 3, "1.94"}};
    for (const auto& row : captions)
        EXPECT_EQ(platform::floatToText(CursorCaptionValue(row.value)),
                  QString::fromLatin1(row.caption))
            << row.value;

    // Factors 100 and 1000 both cut to two decimals here, so 3.456 gives 3.45 and 1.234 gives
    // 1.23, while factors 1 and 0 leave the value whole. The negative row must mirror the positive
    // one.
    const struct {
        double value;
        double factor;
        const char* legend;
    } legends[] = {{345 / 100.0, 100, "3.45"},    {-345 / 100.0, 100, "-3.45"},
                   {3.456, 100, "3.45"},          {3.454, 100, "3.45"},
                   {3.456, 1, "3.456"},           {3.456, 0, "3.456"},
                   {1234 / 1000.0, 1000, "1.23"}, {0.0, 100, "0"}};
    for (const auto& row : legends)
        EXPECT_EQ(platform::floatToText(LegendValue(row.value, row.factor)),
                  QString::fromLatin1(row.legend))
            << row.value << " / " << row.factor;
}

TEST(CursorRules, CursorsAreClampedTraceByTraceIntoTheSpan) {
    // The last two rows fix the rule: x1 is only raised to a span's start and x2 only lowered to
    // its end. Thus 0.5 and 11.0 become 2.0 and 5.0, while 4.5 and 2.5 stay put although both lie
    // outside 3.0 to 4.0.
    const struct {
        std::vector<TraceSpan> spans;
        double x1, x2;
        double drawnX1, drawnX2;
    } rows[] = {
        {{{2.0, 5.0}}, 1.0, 10.0, 2.0, 5.0},
        {{}, 1.0, 10.0, 1.0, 10.0},
        {{{2.0, 5.0}, {1.0, 12.0}}, 0.5, 11.0, 2.0, 5.0},
        {{{2.0, 5.0}, {3.0, 4.0}}, 4.5, 2.5, 4.5, 2.5},
    };
    for (const auto& row : rows) {
        double x1 = row.x1;
        double x2 = row.x2;
        ClampCursorsIntoSpans(row.spans, x1, x2);
        EXPECT_DOUBLE_EQ(x1, row.drawnX1);
        EXPECT_DOUBLE_EQ(x2, row.drawnX2);
    }
}

TEST(CursorRules, ArrowsMoveOnlyWhileTheCursorsStayInside) {
    enum class Way { Down, Up };
    // A step that would land on the limit itself is refused, so 0.2 stays when stepping down by
    // 0.2 and 9.8 stays when stepping up towards 10. With Both, one blocked cursor holds the other
    // too, which keeps their distance: 0.2 and 5.0 do not move, while 1.0 and 5.0 become 0.8 and
    // 4.8.
    const struct {
        Way way;
        ActiveCursor active;
        double x1, x2;
        double movedX1, movedX2;
    } rows[] = {
        {Way::Down, ActiveCursor::X1, 1.0, 5.0, 0.8, 5.0},
        {Way::Down, ActiveCursor::X1, 0.2, 5.0, 0.2, 5.0},
        {Way::Down, ActiveCursor::X2, 1.0, 0.3, 1.0, 0.3 - 0.2},
        {Way::Down, ActiveCursor::X2, 1.0, 0.2, 1.0, 0.2},
        {Way::Down, ActiveCursor::Both, 0.2, 5.0, 0.2, 5.0},
        {Way::Down, ActiveCursor::Both, 1.0, 5.0, 0.8, 4.8},
        {Way::Up, ActiveCursor::X1, 9.8, 1.0, 9.8, 1.0},
        {Way::Up, ActiveCursor::X1, 9.5, 1.0, 9.7, 1.0},
        {Way::Up, ActiveCursor::X2, 1.0, 9.8, 1.0, 9.8},
        {Way::Up, ActiveCursor::Both, 1.0, 9.8, 1.0, 9.8},
        {Way::Up, ActiveCursor::Both, 1.0, 9.0, 1.2, 9.2},
    };
    for (const auto& row : rows) {
        double x1 = row.x1;
        double x2 = row.x2;
        if (row.way == Way::Down)
            StepCursorsDown(row.active, 0.2, x1, x2);
        else
            StepCursorsUp(row.active, 0.2, 10.0, x1, x2);
        EXPECT_DOUBLE_EQ(x1, row.movedX1) << int(row.active) << " " << row.x1;
        EXPECT_DOUBLE_EQ(x2, row.movedX2) << int(row.active) << " " << row.x2;
    }
}

TEST(CursorRules, FiveZoomsInAndFiveOutComeBackToTheUnzoomedView) {
    ZoomSteps zoom;
    std::vector<ZoomSteps::Step> steps;
    for (int i = 0; i < 5; ++i)
        steps.push_back(zoom.ZoomIn());
    for (int i = 0; i < 5; ++i)
        steps.push_back(zoom.ZoomOut());
    // The way out starts at 98 instead of retracing 110, 108 and so on. The fifth step out carries
    // no percentage, and after it ZoomOutPercent reads 100 again.
    const std::vector<ZoomSteps::Step> expected{102, 104, 106, 108, 110,
                                                98,  96,  94,  92,  std::nullopt};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(zoom.ZoomOutPercent(), 100);
    EXPECT_TRUE(zoom.ZoomedOut());
    EXPECT_FALSE(zoom.ZoomedIn());

    // Sixty steps of 2 down from 100 would end at -20, so this run is long enough to reach the
    // floor. There ZoomOut goes on answering 2 and not an empty value.
    ZoomSteps far;
    for (int i = 0; i < 60; ++i)
        far.ZoomOut();
    EXPECT_EQ(far.ZoomInPercent(), 2) << "never below 2";
    EXPECT_EQ(far.ZoomOutPercent(), 2);
    EXPECT_EQ(far.ZoomOut(), 2) << "changes only while above 2";
    EXPECT_EQ(far.ZoomOutPercent(), 2);
}

TEST(CursorRules, MarkerNavigation) {
    // There are three markers, 0 to 2, and -1 means that none is shown yet, from which either
    // direction goes to 0. Past an end the answer is empty, with no wrap to the other side, and
    // while running it is empty for both directions.
    const struct {
        bool next;
        int current;
        bool running;
        std::optional<int> shown;
    } rows[] = {
        {true, -1, false, 0},
        {true, 1, false, 2},
        {true, 2, false, std::nullopt},
        {true, 0, true, std::nullopt},
        {false, -1, false, 0},
        {false, 2, false, 1},
        {false, 0, false, std::nullopt},
        {false, 2, true, std::nullopt},
    };
    for (const auto& row : rows) {
        const std::optional<int> shown = row.next ? NextMarker(row.current, 3, row.running)
                                                  : PreviousMarker(row.current, row.running);
        EXPECT_EQ(shown, row.shown) << row.next << " " << row.current << " " << row.running;
    }
    EXPECT_EQ(NextMarker(-1, 0, false), std::nullopt) << "no marker to show";
}

TEST(CursorRules, AShownMarkerSitsAtTheCentreButTheRangeStartsAtZero) {
    // The range keeps its width and is centred on t: 40 with 0 to 30 gives 25 to 55. A start below
    // zero is raised to 0 without moving the end, so 10 gives 0 to 25, which is narrower than
    // before.
    const struct {
        double t, minimum, maximum;
        double shownMinimum, shownMaximum;
    } rows[] = {{10.0, 0.0, 30.0, 0.0, 25.0},
                {40.0, 0.0, 30.0, 25.0, 55.0},
                {0.0, 5.0, 7.0, 0.0, 1.0},
                {15.0, 0.0, 30.0, 0.0, 30.0}};
    for (const auto& row : rows) {
        const auto [minimum, maximum] = MarkerRange(row.t, row.minimum, row.maximum);
        EXPECT_DOUBLE_EQ(minimum, row.shownMinimum) << row.t;
        EXPECT_DOUBLE_EQ(maximum, row.shownMaximum) << row.t;
    }
}

}  // namespace
}  // namespace scope
