#include "controls/bound/ZulComboBox.h"

#include <QScopedValueRollback>

#include "platform/text/NumberText.h"

namespace controls {

namespace {

constexpr int kShapePenWidth = 2;

}  // namespace

TZulComboBox::TZulComboBox(QWidget* parent) : KeyedComboBox(parent), value_(*this) {
    label_ = new TChildLabel(this);
    label_->Update();
    resizer_ = new TResizer(*this);
    SetShapePenWidth(kShapePenWidth);
}

bool TZulComboBox::InitData() {
    if (!value_)
        return true;
    value_->Invalidate();
    double value = 0;
    const bool read = readNumber(value);
    ShowValue(value);
    return read;
}

bool TZulComboBox::readNumber(double& value) {
    const QScopedValueRollback<bool> reading(reading_, true);
    return value_->GetData(value);
}

void TZulComboBox::ShowValue(double value) {
    if (value < 0) {
        setCurrentIndex(-1);
    } else {
        const std::int32_t index = platform::truncToInt32(value + 0.5);
        setCurrentIndex(index < count() ? index : -1);
    }
    keys().keepSelectionAsEntry();
}

// A failed read leaves the previous cache, which is shown as well.
void TZulComboBox::showNumber() {
    double value = 0;
    readNumber(value);
    ShowValue(value);
}

void TZulComboBox::loaded() {
    KeyedComboBox::loaded();
    InitData();
}

void TZulComboBox::WMDataChanged(const TZulSerialData*) {
    if (value_ && !reading_)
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
    if (!value_)
        return;
    // No item stands for no value: the list closed without a choice over a value the box has no
    // item for, which stays in the module.
    if (currentIndex() < 0 || !value_->SetData(double(currentIndex())))
        showNumber();
}

}  // namespace controls
