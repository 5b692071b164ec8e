#pragma once

#include <QCheckBox>
#include <QPointer>
#include <functional>

#include "controls/base/ControlBase.h"
#include "controls/base/DataBinding.h"
#include "controls/base/Resizer.h"
#include "controls/painted/buttons/PictureToggleFace.h"
#include "device/values/TZulNumber.h"

namespace controls {

// When the box is ticked, against ConditionValue; a masked bit compares the masked value with
// CheckedValue.
enum TCheckCondition { ccEqualTo, ccNotEqualTo, ccMinorOf, ccGreaterOf, ccMaskedBit };

class TZulCheckBox;

// Asked on every click with the new state; true vetoes the click.
using TBeforeSetDataEvent = std::function<bool(TZulCheckBox& sender, bool newCheckStatus)>;

// A check box bound to one TZulNumber: ticked while the number meets the condition. The user's
// click changes the mark, then writes CheckedValue or UncheckedValue (or, for a masked bit, the
// bit pattern merged into the number's value) to the module at once. A press toggles it without
// taking the focus; typed keys change nothing.
class TZulCheckBox : public ControlBase<QCheckBox> {
    Q_OBJECT

public:
    explicit TZulCheckBox(QWidget* parent = nullptr);

    TZulNumber* Value() const { return value_.get(); }
    void SetNumber(TZulNumber* value) { value_.set(value); }

    TCheckCondition Condition() const { return condition_; }
    // Both condition setters read the number again.
    void SetCheckCondition(TCheckCondition condition);
    double ConditionValue() const { return conditionValue_; }
    void SetConditionValue(double value);
    double CheckedValue() const { return checkedValue_; }
    void SetCheckedValue(double value) { checkedValue_ = value; }
    double UncheckedValue() const { return uncheckedValue_; }
    void SetUncheckedValue(double value) { uncheckedValue_ = value; }
    double ValueChecked() const { return CheckedValue(); }
    void SetValueChecked(double value) { SetCheckedValue(value); }
    double ValueUnchecked() const { return UncheckedValue(); }
    void SetValueUnchecked(double value) { SetUncheckedValue(value); }
    bool CheckedZero() const { return checkedZero_; }
    // True also sets CheckedValue to 0.
    void SetCheckedZero(bool zero);

    // The mark. Setting it to the other state runs Click, so it writes, unless the box is only
    // showing a value; QCheckBox::setChecked never does.
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

    // Drops the number's cache, reads it and shows it; true without a number.
    bool InitData();
    // Ticks the box when `value` meets the condition, without a click.
    void SetupCheckedState(double value);

    // The faces of the two states while Transparent; an empty one shows the system's face.
    const TPicture& PictureChecked() const { return face_.PictureChecked; }
    void SetPictureChecked(const TPicture& picture);
    const TPicture& PictureNotChecked() const { return face_.PictureNotChecked; }
    void SetPictureNotChecked(const TPicture& picture);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // A click repaints the whole box rather than the picture alone.
    bool DisablePartialDraw() const { return disablePartialDraw_; }
    void SetPartialDraw(bool disable) { disablePartialDraw_ = disable; }
    // True also sets DisablePartialDraw to IsThemeClassic().
    bool AutoAdjustTheme() const { return autoAdjustTheme_; }
    void SetAutoThemeAdjust(bool adjust);

    TResizer* Resizer() const { return resizer_; }

    TBeforeSetDataEvent OnBeforeSetData;
    // The user's click, before the write.
    std::function<void(QWidget& sender)> OnClick;

protected:
    virtual void Click();

    void WMDataChanged(const TZulSerialData* source) override;
    void WMDataAvailable(std::span<const std::uint8_t> buffer) override;

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool meetsCondition(double value) const;
    void toggle();
    void writeMaskedBit(TZulNumber& number, bool checked);
    void writeChoice(TZulNumber& number, bool checked);
    void showModuleValue(TZulNumber& number);
    // GetData while nested notices are ignored.
    bool readNumber(TZulNumber& number, double& value);

    DataBinding<TZulNumber> value_;
    QPointer<TResizer> resizer_;
    TCheckCondition condition_ = ccNotEqualTo;
    double conditionValue_ = 0;
    double checkedValue_ = 1;
    double uncheckedValue_ = 0;
    bool checkedZero_ = false;
    bool clicksDisabled_ = false;
    bool reverting_ = false;
    // A number that reads anew on every call notifies from inside its own read; the notice must
    // not read again, or the two would call each other for ever. The outer read shows the value.
    bool reading_ = false;
    PictureToggleFace face_;
    bool transparent_ = false;
    bool disablePartialDraw_ = false;
    bool autoAdjustTheme_ = false;
    // The picture a click repaints, leaving the caption as it is.
    QRect pictureOnly_;
};

}  // namespace controls
