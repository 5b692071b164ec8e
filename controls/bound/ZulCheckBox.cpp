/*
 * Keeps the mark of a check box and its bound number in step in both directions. From the number,
 * a read goes through SetupCheckedState, which tests the condition and sets the mark with clicks
 * disabled, so showing a value does not write it back. From the user, toggle changes the mark
 * through SetChecked, which runs Click: the veto, the OnClick handler, then the write. A refused
 * write ends in a fresh read that puts the mark back to what the number holds. The flags
 * clicksDisabled_, reverting_ and reading_ keep these two paths from triggering each other.
 */
#include "controls/bound/ZulCheckBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <utility>

#include "platform/text/NumberText.h"

namespace controls {

namespace {

// Sets a flag for a scope and puts the previous setting back, also when a handler throws.
class FlagScope {
public:
    // The initialiser list saves the old setting before the body overwrites it. An inner scope
    // therefore hands back true, not false, when an outer one had already set the flag.
    FlagScope(bool& flag, bool value) : flag_(flag), previous_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

// The number's DisableLimits for a scope.
class LimitsOff {
public:
    explicit LimitsOff(TZulNumber& number) : number_(number), previous_(number.DisableLimits()) {
        number_.SetDisableLimits(true);
    }
    ~LimitsOff() { number_.SetDisableLimits(previous_); }
    LimitsOff(const LimitsOff&) = delete;
    LimitsOff& operator=(const LimitsOff&) = delete;

private:
    TZulNumber& number_;
    bool previous_;
};

}  // namespace

TZulCheckBox::TZulCheckBox(QWidget* parent) : ControlBase<QCheckBox>(parent), value_(*this) {
    setTristate(false);
    setFocusPolicy(Qt::TabFocus);
    setLayoutDirection(Qt::LeftToRight);
    resizer_ = new TResizer(*this);
}

void TZulCheckBox::SetCheckCondition(TCheckCondition condition) {
    condition_ = condition;
    InitData();
}

void TZulCheckBox::SetConditionValue(double value) {
    conditionValue_ = value;
    InitData();
}

// Clearing the flag does not bring back an earlier CheckedValue: it stays 0 until it is set again.
void TZulCheckBox::SetCheckedZero(bool zero) {
    checkedZero_ = zero;
    if (zero)
        checkedValue_ = 0;
}

void TZulCheckBox::SetChecked(bool checked) {
    if (checked == isChecked())
        return;
    // The mark changes before Click runs, because Click and its handlers take the new state from
    // isChecked().
    QCheckBox::setChecked(checked);
    if (!clicksDisabled_)
        Click();
}

bool TZulCheckBox::InitData() {
    if (!value_)
        return true;
    value_->Invalidate();
    double value = 0;
    const bool read = readNumber(*value_.get(), value);
    // Shown even when the read failed; the caller learns of the failure from the result alone.
    SetupCheckedState(value);
    return read;
}

bool TZulCheckBox::readNumber(TZulNumber& number, double& value) {
    const QScopedValueRollback<bool> reading(reading_, true);
    return number.GetData(value);
}

// The comparisons are exact, with no tolerance. For a masked bit, CheckedValue must be the pattern
// inside the mask: with ConditionValue 4 and CheckedValue 4, 6 gives 6 & 4 = 4 and ticks the box,
// while 3 gives 0 and does not.
bool TZulCheckBox::meetsCondition(double x) const {
    switch (condition_) {
        case ccEqualTo:
            return x == conditionValue_;
        case ccNotEqualTo:
            return x != conditionValue_;
        case ccMinorOf:
            return x < conditionValue_;
        case ccGreaterOf:
            return x > conditionValue_;
        case ccMaskedBit:
            return double(platform::truncToInt32(x) & platform::truncToInt32(conditionValue_)) ==
                   checkedValue_;
    }
    return false;
}

void TZulCheckBox::SetupCheckedState(double value) {
    const FlagScope noClicks(clicksDisabled_, true);
    SetChecked(meetsCondition(value));
}

void TZulCheckBox::Click() {
    if (reverting_)
        return;
    if (OnBeforeSetData && OnBeforeSetData(*this, isChecked())) {
        // The undo goes through SetChecked and so enters Click again; the flag makes that inner
        // call return at once, so the veto handler is not asked about its own undo.
        const FlagScope undoing(reverting_, true);
        SetChecked(!isChecked());
        return;
    }
    if (OnClick)
        OnClick(*this);
    // Tested after the handlers have run, since one of them may have unbound the number.
    if (!value_)
        return;
    // Taken now: a read of a stale cache notifies, and the notice shows the module's state.
    const bool checked = isChecked();
    if (condition_ == ccMaskedBit)
        writeMaskedBit(*value_.get(), checked);
    else
        writeChoice(*value_.get(), checked);
}

// Reads, merges and writes, so that the bits outside the mask keep their value. With
// ConditionValue 4, CheckedValue 4 and UncheckedValue 0, ticking turns 10 into 14 and unticking
// turns 14 back into 10.
void TZulCheckBox::writeMaskedBit(TZulNumber& number, bool checked) {
    double current = 0;
    if (!readNumber(number, current)) {
        // The read left the previous cache: show that rather than a state never written.
        SetupCheckedState(current);
        return;
    }
    const std::int32_t mask = platform::truncToInt32(conditionValue_);
    // Masked here too, so that a CheckedValue or UncheckedValue with further bits cannot alter the
    // rest of the number.
    const std::int32_t bits =
        platform::truncToInt32(checked ? checkedValue_ : uncheckedValue_) & mask;
    const std::int32_t merged = (platform::truncToInt32(current) & ~mask) | bits;
    if (!number.SetData(merged))
        showModuleValue(number);
}

void TZulCheckBox::writeChoice(TZulNumber& number, bool checked) {
    bool written = false;
    {
        // The inner block ends this scope before a refused write is followed by a read, so
        // showModuleValue runs with the number's own DisableLimits setting back in place.
        const LimitsOff unclamped(number);
        written = number.SetData(checked ? checkedValue_ : uncheckedValue_);
    }
    if (!written)
        showModuleValue(number);
}

// A refused write sends no notice and leaves the cache stale: the read shows what the module
// holds instead of the state the user asked for.
void TZulCheckBox::showModuleValue(TZulNumber& number) {
    double value = 0;
    readNumber(number, value);
    SetupCheckedState(value);
}

void TZulCheckBox::WMDataChanged(const TZulSerialData*) {
    if (value_ && !reading_)
        showModuleValue(*value_.get());
}

// A buffer without a raw value changes nothing. Otherwise the value is put into the number first,
// and the notice handler then shows it as it would any other change.
void TZulCheckBox::WMDataAvailable(std::span<const std::uint8_t> buffer) {
    const std::optional<std::int32_t> raw = RawValue(buffer);
    if (!raw || !value_)
        return;
    int taken = *raw;
    value_->InitData(taken);
    WMDataChanged(nullptr);
}

void TZulCheckBox::toggle() {
    if (!face_.replacesSystemFace(*this, transparent_) || disablePartialDraw_) {
        SetChecked(!isChecked());
        update();
        return;
    }
    // The face gets the change of mark as a callback and returns the area to repaint. That area is
    // kept for paintEvent, which uses it to tell a repaint of the picture from a full one.
    pictureOnly_ = face_.togglePictureOnly(*this, [this] { SetChecked(!isChecked()); });
    update(pictureOnly_);
}

void TZulCheckBox::SetPictureChecked(const TPicture& picture) {
    face_.PictureChecked = picture;
    update();
}

void TZulCheckBox::SetPictureNotChecked(const TPicture& picture) {
    face_.PictureNotChecked = picture;
    update();
}

void TZulCheckBox::SetTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void TZulCheckBox::SetAutoThemeAdjust(bool adjust) {
    autoAdjustTheme_ = adjust;
    // Asked once, at this call; turning the adjustment off leaves the drawing mode as it is.
    if (adjust)
        disablePartialDraw_ = IsThemeClassic();
}

void TZulCheckBox::paintEvent(QPaintEvent* event) {
    // Another request merged into this paint needs the caption as well.
    const QRect pictureOnly = std::exchange(pictureOnly_, QRect());
    if (!face_.replacesSystemFace(*this, transparent_)) {
        QCheckBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // An event that reaches beyond the picture's area, or any event when no area was stored, fails
    // the test and gets the full paint, since an empty rectangle contains nothing.
    face_.paint(painter, *this, !pictureOnly.contains(event->rect()));
}

void TZulCheckBox::changeEvent(QEvent* event) {
    ControlBase<QCheckBox>::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

bool TZulCheckBox::event(QEvent* event) {
    // A caption mnemonic toggles as a press does, without Qt's delayed animated click.
    if (event->type() == QEvent::Shortcut) {
        toggle();
        return true;
    }
    return ControlBase<QCheckBox>::event(event);
}

// The base class is not called in the mouse handlers: its own press and release handling would
// change the mark a second time.
void TZulCheckBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        toggle();
}

// Qt sends this in place of the second press of a quick pair, so two fast clicks toggle twice.
void TZulCheckBox::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void TZulCheckBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TZulCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

// Not passed to the base class, where Space would press the button; accepting it also keeps the
// key from going on to the parent.
void TZulCheckBox::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

}  // namespace controls
