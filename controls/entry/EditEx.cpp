#include "controls/entry/EditEx.h"

#include <QEvent>

#include "controls/base/FocusMoves.h"
#include "controls/entry/EditAlignment.h"
#include "platform/Beep.h"

namespace controls {

namespace {

constexpr char16_t kEnter = 0x0D;
constexpr int kInitialWidth = 121;

}  // namespace

TEditEx::TEditEx(QWidget* parent) : ControlBase(parent) {
    setAlignment(editAlignment(alignment_));
    setWidth(kInitialWidth);
    fitHeight();
    SetText(QString());
    setupInternalLabel();
}

void TEditEx::SetText(const QString& text) {
    setText(text);
    accepted_ = text;
}

void TEditEx::SetLabelPresent(bool present) {
    labelPresent_ = present;
    setupInternalLabel();
}

void TEditEx::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    setAlignment(editAlignment(alignment));
}

void TEditEx::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    fitHeight();
}

bool TEditEx::AcquireValue() {
    QString newValue = text();
    if (!DoDataChange(newValue, accepted_)) {
        RestoreValue();
        return false;
    }
    SetText(newValue);
    edited_ = false;
    selectAll();
    return true;
}

void TEditEx::RestoreValue() {
    setText(accepted_);
    edited_ = false;
    platform::beep(platform::BeepKind::Stop);
    selectAll();
}

bool TEditEx::DoDataChange(QString& newValue, const QString& existingValue) {
    bool abort = false;
    if (OnTextChange)
        OnTextChange(*this, newValue, existingValue, abort);
    return !abort;
}

void TEditEx::FocusNextControl() {
    focusAlong(true);
}

void TEditEx::FocusPrevControl() {
    focusAlong(false);
}

void TEditEx::focusAlong(bool forward) {
    if (moveFocusMode_ == mfNone)
        return;
    if (moveFocusMode_ == mfSelected) {
        QWidget* link = forward ? NextControl() : PrevControl();
        if (!link)
            return;
        if (CanFocus(link)) {
            link->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    MoveFocusInTabOrder(forward);
}

void TEditEx::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
        case Qt::Key_Escape:
            RestoreValue();
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (moveFocusMode_ != mfNone) {
                const bool forward = key == Qt::Key_Down;
                key = 0;
                if (!validation_ && edited_ && !AcquireValue())
                    break;
                focusAlong(forward);
            }
            break;
        default:
            break;
    }
    ControlBase::KeyDown(key, modifiers);
}

void TEditEx::KeyPress(QChar& key) {
    if (key == QChar(kEnter)) {
        key = QChar();
        if (AcquireValue())
            FocusNextControl();
        return;
    }
    ControlBase::KeyPress(key);
    edited_ = true;
}

void TEditEx::DoEnter() {
    ControlBase::DoEnter();
    if (autoSelect_)
        selectAll();
}

void TEditEx::DoExit() {
    if (edited_) {
        if (validation_)
            RestoreValue();
        else
            AcquireValue();
    }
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

void TEditEx::setupInternalLabel() {
    if (!labelPresent_) {
        delete label_.data();
        return;
    }
    if (label_)
        return;
    // The label carries itself as a satellite of this field: on the field's parent, shown with it.
    label_ = new TChildLabel(this);
    label_->Update();
}

void TEditEx::fitHeight() {
    if (autoSize_)
        setHeight(sizeHint().height());
}

}  // namespace controls
