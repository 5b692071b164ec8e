/*
 * Runs a line edit as a number field that keeps a stored value beside its text. Keys pass the
 * character filter in KeyPress; Enter turns the text into a value through numeric_rules, and
 * display writes the stored value and the text together. Gaining and losing focus settle the value
 * again, each by its own rule. Changing a step, limit or unit rewrites neither the text nor the
 * stored value; it shows when the value is next settled.
 */
#include "controls/entry/numeric/NumericEdit.h"

#include "controls/base/FocusMoves.h"
#include "controls/entry/ClipboardKeys.h"
#include "controls/entry/ClipboardMouse.h"
#include "controls/entry/numeric/TypedIntoField.h"
#include "platform/text/NumberText.h"

namespace controls {

namespace {

platform::FormatSettings format() {
    return platform::FormatSettings::current();
}

}  // namespace

TNumericEdit::TNumericEdit(QWidget* parent)
    : ControlBase(parent), SkinMembers(*this, asShapeFixedWidth) {
    // What is typed, pasted by the mouse or dropped goes through the key filter, or nowhere.
    new ClipboardMouse(*this, *this);
    setText(QStringLiteral("0"));
}

double TNumericEdit::GetValue() const {
    return numeric_rules::textValue(text(), stored_, settings_, format());
}

void TNumericEdit::SetValue(double value) {
    const auto settled = numeric_rules::settledValue(value, settings_);
    if (!settled)
        return;
    display({numeric_rules::shownText(*settled, settings_, format()), *settled});
}

int TNumericEdit::GetIntValue() const {
    return platform::truncToInt32(stored_ + 0.5);
}

void TNumericEdit::SetMaxValue(double value) {
    if (numeric_rules::acceptsMaxValue(value, settings_))
        settings_.maxValue = value;
}

// The limits start at 0 and 0, so for a range of 5 to 10 the minimum 5 is refused until the
// maximum 10 has been set.
void TNumericEdit::SetMinValue(double value) {
    if (numeric_rules::acceptsMinValue(value, settings_))
        settings_.minValue = value;
}

void TNumericEdit::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
        case Qt::Key_Escape:
            // Writing the stored value back replaces whatever was typed since it was last settled.
            SetValue(stored_);
            selectAll();
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            moveAlongChain(key == Qt::Key_Down);
            // Consumed even when the chain ends here: the cursor does not jump instead.
            key = 0;
            break;
        default:
            break;
    }
    ControlBase::KeyDown(key, modifiers);
    dropClipboardShortcut(key, modifiers);
}

void TNumericEdit::KeyPress(QChar& key) {
    const QString current = text();
    key = filterTypedIntoField(*this, key, settings_);
    if (key.isNull())
        return;
    if (key != QChar(numeric_rules::kEnter)) {
        ControlBase::KeyPress(key);
        return;
    }
    // The value is settled before the owner's handler sees Enter, so that it reads it there.
    display(numeric_rules::enter(current, stored_, settings_, format()));
    ControlBase::KeyPress(key);
    if (!moveAlongChain(true))
        selectAll();
}

void TNumericEdit::DoEnter() {
    // Text that does not parse counts as 0 here, so entering the field can replace the stored
    // value.
    SetValue(numeric_rules::entryValue(text(), settings_, format()));
    ControlBase::DoEnter();
}

void TNumericEdit::DoExit() {
    display(numeric_rules::exit(text(), stored_, validation_, settings_, format()));
    ControlBase::DoExit();
}

void TNumericEdit::BoundsChanged(const QRect& before) {
    ControlBase::BoundsChanged(before);
    skinSet().boundsChanged();
}

void TNumericEdit::display(const numeric_rules::Outcome& outcome) {
    // Stored first: setText emits textChanged at once, and a slot that reads StoredValue must find
    // the new number.
    stored_ = outcome.stored;
    setText(outcome.text);
}

bool TNumericEdit::moveAlongChain(bool forward) {
    QWidget* target = forward ? FindNextInChain(*this, *this) : FindPrevInChain(*this, *this);
    if (!target)
        return false;
    target->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace controls
