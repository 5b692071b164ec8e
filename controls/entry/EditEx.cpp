/*
 * Keeps two texts for a one-line field: the one shown and typed into, and accepted_, the last one
 * taken. Typing sets the modified flag kept by GuardedEdit, whose key and exit steps call back
 * into AcquireValue or RestoreValue here; both clear the flag. OnTextChange stands between the two
 * texts and can alter or refuse the new one.
 */
#include "controls/entry/EditEx.h"

#include <QEvent>

#include "platform/system/Beep.h"

namespace controls {

namespace {

constexpr char16_t kEnter = 0x0D;
constexpr int kInitialWidth = 121;

}  // namespace

// ControlBase has to be the first base: GuardedEdit's constructor already sets the alignment on
// the line edit.
TEditEx::TEditEx(QWidget* parent) : ControlBase(parent), GuardedEdit(*this, *this) {
    setWidth(kInitialWidth);
    fitHeight();
    SetText(QString());
    SetupInternalLabel();
}

void TEditEx::SetText(const QString& text) {
    setText(text);
    accepted_ = text;
}

void TEditEx::SetLabelPresent(bool present) {
    labelPresent_ = present;
    SetupInternalLabel();
}

// The handler works on a copy, so accepted_ is still the old text while it runs. If it changes a
// typed " 7" to "7", then "7" is both shown and accepted. A refusal ends in RestoreValue, with its
// beep.
bool TEditEx::AcquireValue() {
    QString newValue = text();
    if (!DoDataChange(newValue, accepted_)) {
        RestoreValue();
        return false;
    }
    SetText(newValue);
    setEntryModified(false);
    selectAll();
    return true;
}

void TEditEx::RestoreValue() {
    setText(accepted_);
    setEntryModified(false);
    platform::beep(platform::BeepKind::Stop);
    selectAll();
}

bool TEditEx::DoDataChange(QString& newValue, const QString& existingValue) {
    bool abort = false;
    if (OnTextChange)
        OnTextChange(*this, newValue, existingValue, abort);
    return !abort;
}

void TEditEx::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    guardedKeyDown(key);
    ControlBase::KeyDown(key, modifiers);
}

// Enter is blanked before the guarded step and never marks the entry modified. Any other key press
// does, even if the text ends up the same as before.
void TEditEx::KeyPress(QChar& key) {
    if (key == QChar(kEnter)) {
        key = QChar();
        guardedEnterTyped();
        return;
    }
    ControlBase::KeyPress(key);
    setEntryModified(true);
}

void TEditEx::DoEnter() {
    ControlBase::DoEnter();
    guardedDoEnter();
}

// The waiting entry is settled first, so the ordinary exit handling sees the final text.
void TEditEx::DoExit() {
    guardedDoExit();
    ControlBase::DoExit();
}

void TEditEx::EnabledChanged(bool enabled) {
    ControlBase::EnabledChanged(enabled);
    if (label_)
        label_->setEnabled(enabled);
}

void TEditEx::changeEvent(QEvent* event) {
    ControlBase::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void TEditEx::SetupInternalLabel() {
    if (!labelPresent_) {
        // The QPointer turns null on the delete, so switching the label on again makes a new one;
        // deleting a null pointer does nothing.
        delete label_.data();
        return;
    }
    if (label_)
        return;
    // The label carries itself as a satellite of this field: on the field's parent, shown with it.
    label_ = new TChildLabel(this);
    label_->Update();
}

}  // namespace controls
