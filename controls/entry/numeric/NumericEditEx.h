#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "controls/base/ChildLabel.h"
#include "controls/base/ControlBase.h"
#include "controls/entry/GuardedEdit.h"
#include "controls/entry/numeric/LimitIndex.h"
#include "controls/entry/numeric/NumericRules.h"
#include "controls/skin/SkinMembers.h"

namespace controls {

class TNumericEditEx;

// Asked before a typed value is accepted: the handler may change `newValue` or refuse the entry
// with `Abort`.
using TChangeDataEvent = std::function<void(TNumericEditEx& sender, double& newValue,
                                            double existingValue, bool& Abort)>;

// A free numeric entry whose owner may correct or veto each committed value: a typed number is
// limited, snapped toward the inside of the limits and offered to OnDataChange before it is
// stored. Otherwise it behaves as the guarded text field: Enter accepts and moves on, Escape
// restores, and leaving the field discards (with Validation) or accepts (without).
class TNumericEditEx : public ControlBase<QLineEdit>, public GuardedEdit, public SkinMembers {
    Q_OBJECT

public:
    explicit TNumericEditEx(QWidget* parent = nullptr);

    TChildLabel* Label() const { return label_; }
    bool LabelPresent() const { return labelPresent_; }
    // Fills an empty caption with the field's name, or empties it; the label itself stays.
    void SetLabelPresent(bool present);

    double Precision() const { return settings_.precision; }
    // Snaps the stored value to the new step.
    void SetPrecision(double precision);
    double MaxValue() const { return settings_.maxValue; }
    double MinValue() const { return settings_.minValue; }
    // kMaxLimit sets MaxValue, kMinLimit MinValue; a limit assigned across the other is pulled
    // onto it.
    void SetLimit(int index, double limit);
    bool DisableLimits() const { return settings_.disableLimit; }
    void SetDisableLimits(bool disable) { settings_.disableLimit = disable; }

    // Free tags with which one handler serves many fields.
    int DataCode = -1;
    int DataIndex = -1;

    // The stored value; without Validation a waiting entry is accepted first.
    double Value() { return GetDouble(); }
    void SetValue(double value) { SetDouble(value); }
    double GetDouble();
    // Snaps, shows and stores `value`, unlimited; a value that is not finite is ignored.
    void SetDouble(double value);
    // GetDouble rounded half away from zero.
    int GetInt();
    // Stores and shows `value` as it is.
    void SetInt(int value);

    TChangeDataEvent OnDataChange;

    bool AcquireValue() override;
    // Shows the stored value again, silently.
    void RestoreValue() override;
    // Fires OnDataChange; true unless the handler aborted.
    bool DoDataChange(double& newValue, double existingValue);

    double LimitedValue(double x) const;
    double RoundedValue(double x) const;
    double RoundedUpValue(double x) const;
    double RoundedDownValue(double x) const;
    bool GetValueInLimits() const;
    double GetRangeValue() const;

    // On, the tooltip shows the accepted range and the hint setters are ignored. Off, the hint is
    // emptied and not shown, there and after every change of a limit or the step.
    bool AutoHint() const { return autoHint_; }
    void SetAutoHint(bool on);
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    // The hint is the tooltip while this is on.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool parentShowHint);

    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void BoundsChanged(const QRect& before) override;
    void EnabledChanged(bool enabled) override;
    void changeEvent(QEvent* event) override;

private:
    void display(double value);
    void applyAutoHint();
    void applyHint();

    numeric_rules::Settings settings_;
    double stored_ = 0;
    // A handler that reads Value while its entry is being accepted gets the stored value.
    bool acquiring_ = false;
    QPointer<TChildLabel> label_;
    bool labelPresent_ = true;
    bool autoHint_ = false;
    QString hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
};

}  // namespace controls
