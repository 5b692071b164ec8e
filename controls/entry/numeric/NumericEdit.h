#pragma once

#include <QLineEdit>

#include "controls/base/ControlBase.h"
#include "controls/entry/FocusChain.h"
#include "controls/entry/numeric/NumericRules.h"
#include "controls/skin/SkinMembers.h"

namespace controls {

// A numeric entry field bound to no device value: it keeps its own value, limits and step,
// filters what is typed, settles the value on Enter and then moves the focus along its chain.
// The owner reads it with GetValue (typically in OnKeyPress on Enter) and sets it with SetValue.
class TNumericEdit : public ControlBase<QLineEdit>, public ChainLinks, public SkinMembers {
    Q_OBJECT

public:
    explicit TNumericEdit(QWidget* parent = nullptr);

    // The typed number snapped and in the stored unit, neither limited nor stored; the stored
    // value when the text does not parse.
    double GetValue() const;
    // Snaps, stores and shows `value`; a value that cannot be stored finite is ignored.
    void SetValue(double value);
    // The stored value rounded half up, never the text.
    int GetIntValue() const;
    // The value as last settled, never the text.
    double StoredValue() const { return stored_; }

    double Precision() const { return settings_.precision; }
    void SetPrecision(double precision) { settings_.precision = precision; }
    // A limit that would cross the other one is refused silently: assign the upper limit first
    // when the new range lies above the present one, the lower first when it lies below.
    double MaxValue() const { return settings_.maxValue; }
    void SetMaxValue(double value);
    double MinValue() const { return settings_.minValue; }
    void SetMinValue(double value);
    bool DisableLimit() const { return settings_.disableLimit; }
    void SetDisableLimit(bool disable) { settings_.disableLimit = disable; }
    // On: leaving the field throws typed text away; off: leaving takes it as the value.
    bool Validation() const { return validation_; }
    void SetValidation(bool validation) { validation_ = validation; }

    bool MeasureUnitEnable() const { return settings_.measureUnitEnable; }
    void SetMeasureUnitEnable(bool enable) { settings_.measureUnitEnable = enable; }
    TEnumMeasureUnit MeasureUnitSystem() const { return settings_.measureUnitSystem; }
    void SetMeasureUnitSystem(TEnumMeasureUnit unit) { settings_.measureUnitSystem = unit; }
    TEnumMeasureUnit MeasureUnitUser() const { return settings_.measureUnitUser; }
    void SetMeasureUnitUser(TEnumMeasureUnit unit) { settings_.measureUnitUser = unit; }

    // Free tags for the owner.
    int DataCode = -1;
    int DataIndex = -1;

    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void BoundsChanged(const QRect& before) override;

private:
    void display(const numeric_rules::Outcome& outcome);
    // False when the chain yields no field to focus.
    bool moveAlongChain(bool forward);

    numeric_rules::Settings settings_;
    bool validation_ = true;
    double stored_ = 0;
};

}  // namespace controls
