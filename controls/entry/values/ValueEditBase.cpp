/*
 * Ties the text of a line edit to one device datum that the derived class supplies through virtual
 * steps. Outward, Enter, or leaving the field with validation off, sends the text through
 * AcquireValue(), which parses it, converts it from the user's unit to the system's and writes it.
 * Inward, the datum's notices arrive in the WM methods, which show the value in the display unit
 * and record in `defined_` whether the module defines it. That flag drives the aspect, which may
 * hide or disable the field. A failed write ends with the datum's own value back in the text.
 */
#include "controls/entry/values/ValueEditBase.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>
#include <exception>

#include "controls/base/DataBinding.h"
#include "controls/base/FocusMoves.h"
#include "controls/entry/ClipboardKeys.h"
#include "controls/entry/ClipboardMouse.h"
#include "controls/entry/EditAlignment.h"
#include "controls/entry/numeric/NumericRules.h"
#include "device/link/protocol/ProtocolInstance.h"
#include "platform/system/Beep.h"
#include "platform/text/NumberText.h"

namespace controls {

namespace {

constexpr char16_t kEnter = 0x0D;
constexpr int kInitialWidth = 96;
constexpr int kInitialHeight = 24;
// A single border with the 3-D look, around the text.
constexpr int kAutoSizeMargin = 8;

platform::FormatSettings format() {
    return platform::FormatSettings::current();
}

}  // namespace

ValueEditBase::ValueEditBase(QWidget* parent) : ControlBase(parent) {
    // What is typed, pasted by the mouse or dropped goes through the key filter, or nowhere.
    new ClipboardMouse(*this, *this);
    setText(QStringLiteral("0"));
    setAlignment(editAlignment(alignment_));
    setBounds(x(), y(), kInitialWidth, kInitialHeight);
}

void ValueEditBase::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    setAlignment(editAlignment(alignment));
}

void ValueEditBase::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    fitHeight();
}

void ValueEditBase::fitHeight() {
    // A fixed height pins both minimum and maximum, so switching AutoSize off must release both.
    // The current height is not changed.
    if (!autoSize_) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // A font 16 pixels high gives a field of 24.
    const int height = fontMetrics().height() + kAutoSizeMargin;
    setFixedHeight(height);
    setHeight(height);
}

void ValueEditBase::changeEvent(QEvent* event) {
    ControlBase::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void ValueEditBase::SetDataNotDefinedAspect(TDataDefinedAspect aspect) {
    if (aspect == aspect_)
        return;
    // refreshAspect() does nothing under ddNone, so it has to run before `aspect_` changes; the
    // other way round, a hidden or disabled field would stay so.
    if (aspect == ddNone) {
        // The old aspect lets go of the field before it stops acting.
        refreshAspect(true);
        aspect_ = ddNone;
        return;
    }
    aspect_ = aspect;
    refreshAspect(defined_);
}

void ValueEditBase::refreshAspect(bool defined) {
    // Both acting aspects set visibility and enabling alike, so that switching from one to the
    // other undoes what the first had done.
    switch (aspect_) {
        case ddInvisible:
            setVisible(defined);
            setEnabled(true);
            break;
        case ddDisabled:
            setVisible(true);
            setEnabled(defined);
            break;
        case ddNone:
            break;
    }
}

double ValueEditBase::toDisplay(double value) const {
    if (!measureUnitEnable_)
        return value;
    return ConvertMeasureUnit(measureUnitSystem_, measureUnitUser_, value, datumPrecision());
}

void ValueEditBase::showValue() {
    // Reading a stale datum announces it again, and a datum that reads anew on every call would
    // otherwise announce for ever: the outer call shows what the nested one would have.
    if (reading_)
        return;
    double value = 0;
    {
        // The rollback clears the flag even if datumValue() throws; otherwise the field would stop
        // showing values for good.
        const QScopedValueRollback<bool> reading(reading_, true);
        value = datumValue();
    }
    showNumber(value);
}

void ValueEditBase::showNumber(double value) {
    setText(platform::floatToText(toDisplay(value), format()));
}

void ValueEditBase::LoadFromCache() {
    if (hasDatum())
        showValue();
    else
        setText(QStringLiteral("0"));
}

bool ValueEditBase::InitData() {
    if (!hasDatum())
        return true;
    double value = 0;
    const bool read = reloadDatum(value);
    // Shown even after a failed read, with whatever reloadDatum() left in `value`, or 0 if it left
    // it untouched.
    showNumber(value);
    return read;
}

// Three failures look alike to the caller: no datum, text that does not parse, and a write refused
// or ended by an exception. Unparsed text and exceptions restore the text here, but a plain
// refusal leaves it, so callers reload it themselves.
bool ValueEditBase::AcquireValue() {
    bool result = false;
    double userValue = 0;
    double convertedValue = 0;
    if (hasDatum()) {
        // A handler of the datum may throw; the entry then fails like one that did not parse,
        // rather than reaching the application's error box.
        try {
            const std::optional<double> parsed = platform::textToFloat(text(), format());
            if (parsed) {
                userValue = *parsed;
                // The reverse of toDisplay(): from the user's unit to the system's, passing 0
                // where toDisplay() passes the datum's precision.
                convertedValue =
                    measureUnitEnable_
                        ? ConvertMeasureUnit(measureUnitUser_, measureUnitSystem_, userValue, 0)
                        : userValue;
                result = writeDatum(convertedValue);
            } else {
                LoadFromCache();
            }
        } catch (const std::exception&) {
            result = false;
            LoadFromCache();
        }
    }
    // Runs on every path that gets here, without a datum too, where it receives 0, 0 and false.
    afterSetData(userValue, convertedValue, result);
    return result;
}

double ValueEditBase::GetMinValueUser() const {
    return hasLimits() ? toDisplay(datumMin()) : 0;
}

double ValueEditBase::GetMaxValueUser() const {
    return hasLimits() ? toDisplay(datumMax()) : 0;
}

QString ValueEditBase::GetLimitsString() const {
    const platform::FormatSettings settings = format();
    return QStringLiteral("[%1 - %2]")
        .arg(platform::floatToText(GetMinValueUser(), settings),
             platform::floatToText(GetMaxValueUser(), settings));
}

void ValueEditBase::ShowLimits() {
    // Equal limits describe no range, so there is nothing to show.
    if (!hasLimits() || datumMax() == datumMin())
        return;
    const QString limits = GetLimitsString();
    if (customHint_) {
        customHint_->setTitle(limits);
        customHint_->showOver(QRect(mapToGlobal(QPoint(0, 0)), size()));
        return;
    }
    // The tooltip text alone is not enough: event() holds tooltips back until `showHint_` is set.
    setToolTip(limits);
    showHint_ = true;
}

void ValueEditBase::HideLimits() {
    if (customHint_)
        customHint_->hide();
    else
        showHint_ = false;
}

bool ValueEditBase::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !showHint_) {
        // Returning true keeps the base from showing the tooltip, while ignoring the event lets Qt
        // offer it to the parent widget.
        event->ignore();
        return true;
    }
    return ControlBase::event(event);
}

void ValueEditBase::FocusNextControl() {
    FocusNextLink(*this);
}

void ValueEditBase::FocusPrevControl() {
    FocusPrevLink(*this);
}

void ValueEditBase::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
        case Qt::Key_Escape:
            if (hasDatum())
                showValue();
            selectAll();
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // With arrowMoveFocus_ off the arrow reaches the base handler unchanged; otherwise it
            // is zeroed once the focus has been moved.
            if (arrowMoveFocus_) {
                if (key == Qt::Key_Down)
                    FocusNextControl();
                else
                    FocusPrevControl();
                key = 0;
            }
            break;
        default:
            break;
    }
    ControlBase::KeyDown(key, modifiers);
    dropClipboardShortcut(key, modifiers);
}

QChar ValueEditBase::filtered(QChar typed) const {
    const QString current = text();
    // The typed character replaces the selection, so its position is where the selection starts,
    // not where the cursor stands.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const numeric_rules::Typing typing{current, start, int(selectedText().size())};
    numeric_rules::Settings settings;
    if (checksTypedRange()) {
        settings.precision = datumPrecision();
        // The limits are taken in the display unit, as that is the unit being typed in.
        settings.minValue = GetMinValueUser();
        settings.maxValue = GetMaxValueUser();
    } else if (typed == u'-') {
        // Without a range to check, a minus passes at position 0, also over a selection starting
        // there, and is dropped anywhere else. Other characters go on to the filter with default
        // settings.
        return start == 0 ? typed : QChar();
    }
    return numeric_rules::filterTypedCharacter(typed, typing, settings, format());
}

void ValueEditBase::KeyPress(QChar& key) {
    if (key == QChar(kEnter)) {
        // Enter is consumed: the base KeyPress() is not called for it, whether the write succeeds
        // or not.
        key = QChar();
        if (AcquireValue()) {
            FocusNextControl();
            return;
        }
        platform::beep(platform::BeepKind::Stop);
        // Needed for a refused write, after which AcquireValue() leaves the typed text standing.
        // Selecting it all lets the next key start a new entry.
        if (hasDatum())
            LoadFromCache();
        selectAll();
        return;
    }
    key = filtered(key);
    if (!key.isNull())
        ControlBase::KeyPress(key);
}

void ValueEditBase::DoEnter() {
    if (ShowLimitsOnFocus)
        ShowLimits();
    ControlBase::DoEnter();
    // Selected after the base handler has run, so that nothing done there undoes it.
    selectAll();
}

void ValueEditBase::DoExit() {
    // With validation on, an entry not confirmed by Enter is dropped. Without a datum this test
    // fails, so AcquireValue() still runs and reports a failed attempt to afterSetData().
    if (validation_ && hasDatum()) {
        LoadFromCache();
    } else if (!AcquireValue() && hasDatum()) {
        // A refused write sends no notice: the text would keep a value the module never took.
        LoadFromCache();
    }
    if (ShowLimitsOnFocus)
        HideLimits();
    ControlBase::DoExit();
}

void ValueEditBase::WMDataChanged(const TZulSerialData*) {
    if (hasDatum())
        showValue();
    // A data notice means the datum is defined. `defined_` is kept so that an aspect chosen later
    // starts from the right state.
    refreshAspect(true);
    defined_ = true;
}

void ValueEditBase::WMComError(int status) {
    // Other communication errors leave the text and the aspect as they are.
    if (!(status & protocol::kStatusNotDefined))
        return;
    refreshAspect(false);
    defined_ = false;
}

void ValueEditBase::WMDataAvailable(std::span<const std::uint8_t> buffer) {
    const std::optional<std::int32_t> raw = RawValue(buffer);
    if (!raw)
        return;
    // The raw value must reach the datum first, because WMDataChanged() shows what the datum then
    // holds. It does not look at its source here, so null will do.
    if (hasDatum())
        takeRaw(*raw);
    WMDataChanged(nullptr);
}

}  // namespace controls
