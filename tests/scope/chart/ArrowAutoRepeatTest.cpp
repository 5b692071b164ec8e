/*
 * Replays short strings of arrow actions on a real ArrowAutoRepeat and QTimer and checks which
 * steps come out. The ArrowsRun constructor plays the whole string, the callback appends each step
 * to taken, and the table test then compares the steps, the step in force and the timer's state.
 * Its ticks are direct calls, so no row waits for time to pass. The second test lets the event
 * loop fire the timer, which shows that the timer leads to the same repeat.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "scope/chart/ArrowAutoRepeat.h"

namespace scope {
namespace {

// The learning page's steps: finer until the first click.
constexpr ArrowAutoRepeat::Steps kPageSteps{0.004, 0.001, 0.2};
// The oscilloscope window's: one step until held.
constexpr ArrowAutoRepeat::Steps kWindowSteps{0.02, 0.02, 0.2};

struct Taken {
    bool up;
    double step;
    // The last test compares whole vectors through this, so the doubles must match exactly there.
    bool operator==(const Taken&) const = default;
};

// Runs `actions` on fresh arrows, one letter each: c click up, d click down, p press up,
// r release, t a repeat tick, s a step as the tick takes it, h the arrows hidden.
struct ArrowsRun {
    explicit ArrowsRun(ArrowAutoRepeat::Steps steps, const std::string& actions)
        : arrows(timer, steps, [this](bool up, double step) {
              taken.push_back({up, step});
          }) {
        for (const char action : actions) {
            switch (action) {
                case 'c':
                    arrows.Click(true);
                    break;
                case 'd':
                    arrows.Click(false);
                    break;
                case 'p':
                    arrows.Press(true);
                    break;
                case 'r':
                    arrows.Release();
                    break;
                case 't':
                    arrows.Repeat();
                    break;
                case 's':
                    arrows.StepOnce(arrows.RepeatUp());
                    break;
                case 'h':
                    arrows.Stop();
                    break;
                default:
                    // A mistyped letter fails the test instead of being skipped, which would leave
                    // the row checking a shorter sequence than it names.
                    ADD_FAILURE() << action;
            }
        }
    }
    // Members are built from top to bottom. The arrows keep working with timer and their callback
    // fills taken, so both must be declared before arrows and outlive it.
    QTimer timer;
    std::vector<Taken> taken;
    ArrowAutoRepeat arrows;
};

TEST(ArrowAutoRepeat, StepsByTheStepInForceAndEndsEveryHold) {
    // After a hold and a release the step in force already reads 0.001, yet a click right after
    // that release still moves by 0.2, as in pttrc. With h in place of r the next click moves by
    // 0.001. A press released before a tick counts as a plain click, so prc gives 0.004.
    const struct {
        const char* name;
        ArrowAutoRepeat::Steps steps;
        const char* actions;
        std::vector<Taken> taken;
        double stepAfter;
        bool timerRuns;
    } rows[] = {
        {"first click is finer", kPageSteps, "cc", {{true, 0.004}, {true, 0.001}}, 0.001, false},
        {"down", kPageSteps, "d", {{false, 0.004}}, 0.001, false},
        {"held", kPageSteps, "ptt", {{true, 0.2}, {true, 0.2}}, 0.2, true},
        {"held, released inside",
         kPageSteps,
         "pttrc",
         {{true, 0.2}, {true, 0.2}, {true, 0.2}},
         0.001,
         false},
        {"held, released outside", kPageSteps, "pttr", {{true, 0.2}, {true, 0.2}}, 0.001, false},
        {"a release reported twice", kPageSteps, "ptrrc", {{true, 0.2}, {true, 0.2}}, 0.001, false},
        {"pressed, released before a repeat", kPageSteps, "prc", {{true, 0.004}}, 0.001, false},
        {"hidden while held", kPageSteps, "pthc", {{true, 0.2}, {true, 0.001}}, 0.001, false},
        {"a tick's step holds on", kPageSteps, "pts", {{true, 0.2}, {true, 0.2}}, 0.2, true},
        {"the window's click", kWindowSteps, "cc", {{true, 0.02}, {true, 0.02}}, 0.02, false},
        {"the window held", kWindowSteps, "ptrc", {{true, 0.2}, {true, 0.2}}, 0.02, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ArrowsRun run(row.steps, row.actions);
        // Stops here on a wrong count, because the loop below indexes both vectors by the expected
        // size.
        ASSERT_EQ(run.taken.size(), row.taken.size());
        for (std::size_t i = 0; i < row.taken.size(); ++i) {
            EXPECT_EQ(run.taken[i].up, row.taken[i].up) << i;
            EXPECT_DOUBLE_EQ(run.taken[i].step, row.taken[i].step) << i;
        }
        EXPECT_DOUBLE_EQ(run.arrows.CursorStep(), row.stepAfter);
        EXPECT_EQ(run.timer.isActive(), row.timerRuns);
        EXPECT_EQ(run.arrows.Repeating(), row.timerRuns);
        // Once a hold has ended the interval must be back at its start value, or the next hold
        // would begin repeating at the fast rate.
        EXPECT_EQ(run.timer.interval(), row.timerRuns ? ArrowAutoRepeat::kRepeatInterval
                                                      : ArrowAutoRepeat::kStartInterval);
    }
}

TEST(ArrowAutoRepeat, TheTimersShotsAreTheRepeats) {
    ArrowsRun run(kPageSteps, "p");
    EXPECT_EQ(run.timer.interval(), 1000);
    // The next pass of the event loop instead of a second.
    run.timer.setInterval(0);
    // The limit of 100 passes makes a timer that is not connected fail at the comparison below
    // instead of hanging the test.
    for (int pass = 0; pass < 100 && run.taken.empty(); ++pass)
        QCoreApplication::processEvents();
    run.timer.stop();
    EXPECT_EQ(run.taken, (std::vector<Taken>{{true, 0.2}}));
}

}  // namespace
}  // namespace scope
