#include "controls/bound/ZulComboBox.h"

#include <QWheelEvent>

#include "platform/NumberText.h"

namespace controls {

namespace {

constexpr int kShapePenWidth = 2;

}  // namespace

TZulComboBox::TZulComboBox(QWidget* parent)
    : ControlBase(parent), value_(*this), skin_(*this), keys_(*this, *this, *this) {
    setEditable(false);
    // A wheel turn must not take the focus: over an unfocused box it is ignored.
    setFocusPolicy(Qt::StrongFocus);
    label_ = new TChildLabel(this);
    label_->Update();
    resizer_ = new TResizer(*this);
    skin_.SetShapePenWidth(kShapePenWidth);
    connect(this, &QComboBox::activated, this, [this] { keys_.Change(); });
}

bool TZulComboBox::InitData() {
    if (!value_)
        return true;
    value_->Invalidate();
    double value = 0;
    const bool read = value_->GetData(value);
    ShowValue(value);
    return read;
}

void TZulComboBox::ShowValue(double value) {
    if (value < 0) {
        setCurrentIndex(-1);
    } else {
        const std::int32_t index = platform::truncToInt32(value + 0.5);
        setCurrentIndex(index < count() ? index : -1);
    }
    keys_.keepSelectionAsEntry();
}

// A failed read leaves the previous cache, which is shown as well.
void TZulComboBox::showNumber() {
    double value = 0;
    value_->GetData(value);
    ShowValue(value);
}

void TZulComboBox::loaded() {
    ControlBase::loaded();
    InitData();
}

void TZulComboBox::showPopup() {
    keys_.DropDown();
    ControlBase::showPopup();
}

void TZulComboBox::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    keys_.KeyDown(key, modifiers);
}

void TZulComboBox::KeyPress(QChar& key) {
    keys_.KeyPress(key);
}

void TZulComboBox::DoEnter() {
    keys_.DoEnter();
}

void TZulComboBox::DoExit() {
    keys_.DoExit();
}

void TZulComboBox::WMDataChanged(const TZulSerialData*) {
    if (value_)
        showNumber();
}

void TZulComboBox::WMDataAvailable(std::span<const std::uint8_t> buffer) {
    const std::optional<std::int32_t> raw = RawValue(buffer);
    if (!raw || !value_)
        return;
    int taken = *raw;
    value_->InitData(taken);
    showNumber();
}

void TZulComboBox::BoundsChanged(const QRect& before) {
    ControlBase::BoundsChanged(before);
    skin_.boundsChanged();
}

void TZulComboBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    ControlBase::wheelEvent(event);
}

void TZulComboBox::ordinaryChange() {
    if (OnChange)
        OnChange(*this);
}

bool TZulComboBox::closedArrow(bool forward) {
    if (!arrowMoveFocus_)
        return false;
    if (forward)
        FocusNextControl();
    else
        FocusPrevControl();
    return true;
}

void TZulComboBox::enterTyped(ComboKeys& keys) {
    if (!keys.ListUsed()) {
        keys.SetDroppedDown(true);
        return;
    }
    // As the system's list does, Enter in the open list first takes its highlighted item.
    keys.closeKeepingHighlight();
    keys.keepSelectionAsEntry();
    if (value_ && !value_->SetData(double(currentIndex())))
        showNumber();
}

}  // namespace controls
