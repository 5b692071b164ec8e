/*
 * Turns presses, releases and timer shots into cursor steps, with one timer serving both the long
 * first wait and the short repeats. Ending a hold restores the start interval and selects the
 * click step.
 */
#include "scope/chart/ArrowAutoRepeat.h"

#include <QTimer>

namespace scope {

ArrowAutoRepeat::ArrowAutoRepeat(QTimer& timer, Steps steps, Stepper stepper)
    : timer_(timer), steps_(steps), stepper_(std::move(stepper)), cursorStep_(steps.first) {
    timer_.setInterval(kStartInterval);
    shots_ = QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Repeat(); });
}

ArrowAutoRepeat::~ArrowAutoRepeat() {
    // The connection's context is the timer, not this object, so without this a later shot would
    // call into a destroyed object.
    QObject::disconnect(shots_);
}

void ArrowAutoRepeat::Press(bool up) {
    released_.reset();
    timer_.start();
    repeatUp_ = up;
}

void ArrowAutoRepeat::Release() {
    // Saved before endHold() resets the step; a second release finds the hold over and keeps the
    // saved value.
    if (timer_.isActive() || repeating_)
        released_ = cursorStep_;
    endHold();
}

void ArrowAutoRepeat::Click(bool up) {
    repeatUp_ = up;
    stepper_(up, released_.value_or(cursorStep_));
    released_.reset();
    endHold();
}

void ArrowAutoRepeat::StepOnce(bool up) {
    repeatUp_ = up;
    stepper_(up, cursorStep_);
}

void ArrowAutoRepeat::Repeat() {
    timer_.setInterval(kRepeatInterval);
    repeating_ = true;
    cursorStep_ = steps_.repeat;
    stepper_(repeatUp_, cursorStep_);
}

void ArrowAutoRepeat::Stop() {
    released_.reset();
    endHold();
}

void ArrowAutoRepeat::endHold() {
    timer_.stop();
    timer_.setInterval(kStartInterval);
    repeating_ = false;
    cursorStep_ = steps_.click;
}

}  // namespace scope
