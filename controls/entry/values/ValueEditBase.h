#pragma once

#include <QLineEdit>
#include <optional>

#include "controls/base/AutoSizeLabel.h"
#include "controls/base/ControlBase.h"
#include "controls/entry/FocusChain.h"
#include "controls/entry/values/LimitsHint.h"
#include "device/values/conversion/MeasureUnit.h"

namespace controls {

enum TDataDefinedAspect { ddNone, ddInvisible, ddDisabled };

// A one-line numeric field bound to one device datum: it shows the datum in a display unit,
// lets through only what a number may contain, writes the entry on Enter, puts the module's
// value back when the write fails, follows the datum's notices and can hide or disable itself
// while the module does not define the datum. What the datum is (a number, a vector element)
// is the derived class's: it answers the virtual steps below.
class ValueEditBase : public ControlBase<QLineEdit>, public ChainLinks {
    Q_OBJECT

public:
    explicit ValueEditBase(QWidget* parent = nullptr);

    bool Validation() const { return validation_; }
    void SetValidation(bool validation) { validation_ = validation; }
    bool ArrowMoveFocus() const { return arrowMoveFocus_; }
    void SetArrowMoveFocus(bool on) { arrowMoveFocus_ = on; }
    TDataDefinedAspect DataNotDefinedAspect() const { return aspect_; }
    void SetDataNotDefinedAspect(TDataDefinedAspect aspect);

    bool MeasureUnitEnable() const { return measureUnitEnable_; }
    void SetMeasureUnitEnable(bool enable) { measureUnitEnable_ = enable; }
    TEnumMeasureUnit MeasureUnitSystem() const { return measureUnitSystem_; }
    void SetMeasureUnitSystem(TEnumMeasureUnit unit) { measureUnitSystem_ = unit; }
    TEnumMeasureUnit MeasureUnitUser() const { return measureUnitUser_; }
    void SetMeasureUnitUser(TEnumMeasureUnit unit) { measureUnitUser_ = unit; }

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // With AutoSize the height follows the font and cannot be set otherwise.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    // Entry shows the limits hint and exit hides it.
    bool ShowLimitsOnFocus = false;
    // Whether the field's tooltip, which ShowLimits fills, may show.
    bool ShowHint() const { return showHint_; }
    // Not owned; none shows the limits in the tooltip.
    LimitsHint* CustomHint() const { return customHint_; }
    void SetCustomHint(LimitsHint* hint) { customHint_ = hint; }

    // Writes the text through the datum; false when it did not parse or was not taken.
    bool AcquireValue();
    // Shows the datum's value, read only when its cache is stale; "0" without a datum.
    void LoadFromCache();
    // Reads the datum again, shows it and answers whether the read succeeded.
    bool InitData();

    double GetMinValueUser() const;
    double GetMaxValueUser() const;
    QString GetLimitsString() const;
    void ShowLimits();
    void HideLimits();

    void FocusNextControl();
    void FocusPrevControl();

    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    // --- What the datum answers.
    virtual bool hasDatum() const = 0;
    // The datum's value in its own unit, read when the cache is stale.
    virtual double datumValue() = 0;
    virtual double datumPrecision() const = 0;
    virtual double datumMin() const = 0;
    virtual double datumMax() const = 0;
    // Writes `value` (in the datum's unit); false when it was not taken.
    virtual bool writeDatum(double value) = 0;
    // Drops the cache and reads it again into `value`, in the datum's unit.
    virtual bool reloadDatum(double& value) = 0;
    // Takes a raw value a background read delivered, without a transfer.
    virtual void takeRaw(int raw) = 0;
    // Every commit attempt, after it; the datum is read back only for a listener.
    virtual void afterSetData(double userValue, double convertedValue, bool result) = 0;

    // The datum's value (or limit) in the display unit, rounded to the datum's step there.
    virtual double toDisplay(double value) const;
    // Whether there are limits to hint and to type against: the datum's, by default.
    virtual bool hasLimits() const { return hasDatum(); }
    // Whether typing is held to the step and the limits; otherwise a separator and a leading
    // sign always pass.
    virtual bool checksTypedRange() const { return hasDatum(); }

    void WMDataChanged(const TZulSerialData* source) override;
    void WMComError(int status) override;
    void WMDataAvailable(std::span<const std::uint8_t> buffer) override;

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showValue();
    void showNumber(double value);
    QChar filtered(QChar typed) const;
    void refreshAspect(bool defined);
    void fitHeight();

    bool validation_ = true;
    bool arrowMoveFocus_ = true;
    TDataDefinedAspect aspect_ = ddNone;
    bool defined_ = true;
    bool reading_ = false;
    bool measureUnitEnable_ = false;
    TEnumMeasureUnit measureUnitSystem_ = muNone;
    TEnumMeasureUnit measureUnitUser_ = muNone;
    TAlignment alignment_ = taRightJustify;
    bool autoSize_ = false;
    bool showHint_ = false;
    LimitsHint* customHint_ = nullptr;
};

}  // namespace controls
