#pragma once

#include <QPointer>

#include "controls/base/ChildLabel.h"
#include "controls/base/DataBinding.h"
#include "controls/base/Resizer.h"
#include "controls/entry/combo/KeyedComboBox.h"
#include "device/values/TZulNumber.h"

namespace controls {

// A drop-down list whose selected item is its number's value, rounded to the nearest whole
// number: a confirmed choice writes the item's index to the number at once. The keys are the
// key combo box's, except that Enter opens a list not yet used and writes a used one's choice,
// and Up and Down with the list closed either move the focus (ArrowMoveFocus) or step the
// selection and write it.
class TZulComboBox : public KeyedComboBox {
    Q_OBJECT

public:
    explicit TZulComboBox(QWidget* parent = nullptr);

    TZulNumber* Value() const { return value_.get(); }
    void SetNumber(TZulNumber* value) { value_.set(value); }

    bool ArrowMoveFocus() const { return arrowMoveFocus_; }
    void SetArrowMoveFocus(bool on) { arrowMoveFocus_ = on; }

    TChildLabel* ComboLabel() const { return label_; }
    TResizer* Resizer() const { return resizer_; }

    // Drops the number's cache, reads it and shows it; true without a number.
    bool InitData();
    // Selects the item of `value`: none below 0 or past the last item.
    void ShowValue(double value);

    void FocusNextControl() { FocusNextLink(*this); }
    void FocusPrevControl() { FocusPrevLink(*this); }

    void loaded() override;

protected:
    void WMDataChanged(const TZulSerialData* source) override;
    void WMDataAvailable(std::span<const std::uint8_t> buffer) override;

private:
    bool closedArrow(bool forward) override;
    void enterTyped(ComboKeys& keys) override;
    void showNumber();
    // GetData while nested notices are ignored.
    bool readNumber(double& value);

    DataBinding<TZulNumber> value_;
    QPointer<TChildLabel> label_;
    QPointer<TResizer> resizer_;
    bool arrowMoveFocus_ = true;
    // A number that reads anew on every call notifies from inside its own read; the notice must
    // not read again, or the two would call each other for ever. The outer read shows the value.
    bool reading_ = false;
};

}  // namespace controls
