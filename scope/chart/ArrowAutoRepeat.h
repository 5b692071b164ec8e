#pragma once

#include <QMetaObject>
#include <functional>
#include <optional>

class QTimer;

namespace scope {

// The two arrows that step a chart's cursors. A click steps once. A held arrow steps again and
// again: the first repeat comes after the start interval, then one every repeat interval by the
// coarser repeat step. A release anywhere ends the hold; the click that follows a release inside
// the arrow steps once more, by the step in force when the hold ended.
class ArrowAutoRepeat {
public:
    static constexpr int kStartInterval = 1000;
    static constexpr int kRepeatInterval = 50;

    struct Steps {
        // Until the first click or hold ends.
        double first;
        // After a click or a hold.
        double click;
        // While an arrow is held.
        double repeat;
    };
    // Moves the cursors one step up (to later times) or down.
    using Stepper = std::function<void(bool up, double step)>;

    // `timer` fires the repeats: it gets the start interval and its shots are bound here.
    ArrowAutoRepeat(QTimer& timer, Steps steps, Stepper stepper);
    ~ArrowAutoRepeat();
    ArrowAutoRepeat(const ArrowAutoRepeat&) = delete;
    ArrowAutoRepeat& operator=(const ArrowAutoRepeat&) = delete;

    // A press on an arrow.
    void Press(bool up);
    // The press ended, inside the arrow or not; a second report of the same release changes
    // nothing.
    void Release();
    // A click on an arrow: one step, and the hold is over.
    void Click(bool up);
    // One step by the step in force, as a repeat takes it; a hold goes on.
    void StepOnce(bool up);
    // A shot of the repeat timer.
    void Repeat();
    // Ends a hold without a step: the arrows went away.
    void Stop();

    // The step the next click or repeat moves by.
    double CursorStep() const { return cursorStep_; }
    bool Repeating() const { return repeating_; }
    // The direction of the last press or step.
    bool RepeatUp() const { return repeatUp_; }

private:
    void endHold();

    QTimer& timer_;
    Steps steps_;
    Stepper stepper_;
    QMetaObject::Connection shots_;
    double cursorStep_;
    bool repeating_ = false;
    bool repeatUp_ = false;
    // The step a release inside the arrow leaves to its click.
    std::optional<double> released_;
};

}  // namespace scope
