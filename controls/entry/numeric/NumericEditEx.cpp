/*
 * Runs a line edit whose typed number stays pending until it is accepted or thrown away. KeyPress
 * filters each character and marks the entry modified; AcquireValue parses, limits and snaps the
 * text, lets OnDataChange alter or refuse it, and then either displays the result or restores the
 * stored value. After construction only display writes stored_, and it also rewrites the text and
 * clears the modified mark, so the three stay in step. A new limit or step passes through
 * applyAutoHint to keep the tooltip current.
 */
#include "controls/entry/numeric/NumericEditEx.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <cmath>

#include "controls/entry/ClipboardKeys.h"
#include "controls/entry/ClipboardMouse.h"
#include "controls/entry/numeric/TypedIntoField.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"

namespace controls {

namespace {

namespace rules = numeric_rules::vetted;

constexpr int kInitialWidth = 64;

platform::FormatSettings format() {
    return platform::FormatSettings::current();
}

}  // namespace

TNumericEditEx::TNumericEditEx(QWidget* parent)
    : ControlBase(parent), GuardedEdit(*this, *this), SkinMembers(*this, asImage) {
    // What is typed, pasted by the mouse or dropped goes through the key filter, or nowhere.
    new ClipboardMouse(*this, *this);
    setText(QStringLiteral("0"));
    setWidth(kInitialWidth);
    fitHeight();
    // The label carries itself as a satellite of this field: on the field's parent, shown with it.
    label_ = new TChildLabel(this);
    label_->Update();
}

void TNumericEditEx::SetLabelPresent(bool present) {
    labelPresent_ = present;
    // label_ is a QPointer and turns null when the label is destroyed elsewhere; the flag is kept
    // even then.
    if (!label_)
        return;
    if (!present)
        label_->SetCaption(QString());
    else if (label_->Caption().isEmpty())
        label_->SetCaption(objectName());
}

void TNumericEditEx::SetPrecision(double precision) {
    if (!std::isfinite(precision))
        return;
    // The step is set before settling because settledValue snaps to it. The display that follows
    // also drops an entry still waiting to be accepted.
    settings_.precision = precision;
    if (const auto settled = rules::settledValue(stored_, settings_))
        display(*settled);
    applyAutoHint();
}

void TNumericEditEx::SetLimit(int index, double limit) {
    if (index == kMaxLimit)
        rules::assignMaxValue(limit, settings_);
    else if (index == kMinLimit)
        rules::assignMinValue(limit, settings_);
    else
        return;
    applyAutoHint();
}

double TNumericEditEx::GetDouble() {
    // The modified mark stays set until display runs, so without acquiring_ a handler reading
    // Value would start AcquireValue again and recurse without end.
    if (!Validation() && EntryModified() && !acquiring_)
        AcquireValue();
    return stored_;
}

void TNumericEditEx::SetDouble(double value) {
    if (const auto settled = rules::settledValue(value, settings_))
        display(*settled);
}

int TNumericEditEx::GetInt() {
    return rules::roundedInt(GetDouble());
}

void TNumericEditEx::SetInt(int value) {
    display(value);
}

bool TNumericEditEx::AcquireValue() {
    auto value = rules::acquiredValue(text(), settings_, format());
    if (value) {
        bool agreed = false;
        {
            const QScopedValueRollback<bool> acquiring(acquiring_, true);
            agreed = DoDataChange(*value, stored_);
        }
        // A handler's value that is not finite could never be shown or read back.
        if (agreed && std::isfinite(*value)) {
            // What the handler put into the value is taken as it is, without being limited or
            // snapped again.
            display(*value);
            selectAll();
            return true;
        }
    }
    // Reached by text that does not parse, by a refusal and by a handler's non-finite value alike.
    RestoreValue();
    return false;
}

void TNumericEditEx::RestoreValue() {
    display(stored_);
    selectAll();
}

bool TNumericEditEx::DoDataChange(double& newValue, double existingValue) {
    bool abort = false;
    if (OnDataChange)
        OnDataChange(*this, newValue, existingValue, abort);
    return !abort;
}

double TNumericEditEx::LimitedValue(double x) const {
    return rules::limitedValue(x, settings_);
}

double TNumericEditEx::RoundedValue(double x) const {
    return rules::roundedValue(x, settings_);
}

double TNumericEditEx::RoundedUpValue(double x) const {
    return rules::roundedUpValue(x, settings_.precision);
}

double TNumericEditEx::RoundedDownValue(double x) const {
    return rules::roundedDownValue(x, settings_.precision);
}

bool TNumericEditEx::GetValueInLimits() const {
    return !numeric_rules::limitsApply(settings_) ||
           (settings_.minValue <= stored_ && stored_ <= settings_.maxValue);
}

double TNumericEditEx::GetRangeValue() const {
    // Limiting comes first so that snapping can lean inward: with limits 0 to 12 and step 5, a
    // stored 14 becomes 12 and then 10.
    return RoundedValue(LimitedValue(stored_));
}

void TNumericEditEx::SetAutoHint(bool on) {
    autoHint_ = on;
    applyAutoHint();
}

void TNumericEditEx::SetHint(const QString& hint) {
    if (autoHint_)
        return;
    hint_ = hint;
    applyHint();
}

void TNumericEditEx::SetShowHint(bool show) {
    if (autoHint_)
        return;
    showHint_ = show;
    applyHint();
}

void TNumericEditEx::SetParentShowHint(bool parentShowHint) {
    if (!autoHint_)
        parentShowHint_ = parentShowHint;
}

void TNumericEditEx::applyAutoHint() {
    hint_ = autoHint_ ? rules::rangeHint(settings_, format()) : QString();
    // The range hint is empty when both limits are 0, so the tooltip is then off even with
    // autoHint_ on.
    showHint_ = !hint_.isEmpty();
    if (showHint_)
        parentShowHint_ = false;
    applyHint();
}

void TNumericEditEx::applyHint() {
    setToolTip(showHint_ ? hint_ : QString());
}

void TNumericEditEx::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    guardedKeyDown(key);
    ControlBase::KeyDown(key, modifiers);
    dropClipboardShortcut(key, modifiers);
}

void TNumericEditEx::KeyPress(QChar& key) {
    if (key == QChar(numeric_rules::kEnter)) {
        // The caller's key is blanked before Enter is acted on, and this branch does not pass
        // Enter to ControlBase::KeyPress.
        key = QChar();
        guardedEnterTyped();
        return;
    }
    key = filterTypedIntoField(*this, key, settings_);
    if (key.isNull())
        return;
    ControlBase::KeyPress(key);
    // The mark makes GetDouble accept the entry first when Validation is off; display clears it.
    setEntryModified(true);
}

void TNumericEditEx::DoEnter() {
    ControlBase::DoEnter();
    guardedDoEnter();
}

void TNumericEditEx::DoExit() {
    // The entry is dealt with before the base class handles the exit, so code run from there finds
    // a settled value.
    guardedDoExit();
    ControlBase::DoExit();
}

void TNumericEditEx::BoundsChanged(const QRect& before) {
    ControlBase::BoundsChanged(before);
    skinSet().boundsChanged();
}

void TNumericEditEx::EnabledChanged(bool enabled) {
    ControlBase::EnabledChanged(enabled);
    if (label_)
        label_->setEnabled(enabled);
}

void TNumericEditEx::changeEvent(QEvent* event) {
    ControlBase::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void TNumericEditEx::display(double value) {
    stored_ = value;
    setText(platform::floatToText(value, format()));
    setEntryModified(false);
}

}  // namespace controls
