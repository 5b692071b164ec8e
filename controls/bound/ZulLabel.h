#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "controls/base/AutoSizeLabel.h"
#include "controls/base/ChildLabel.h"
#include "controls/base/ControlBase.h"
#include "controls/base/DataBinding.h"
#include "controls/base/Resizer.h"
#include "controls/painted/Colors.h"
#include "device/values/TZulSerialData.h"
#include "device/values/conversion/MeasureUnit.h"

namespace controls {

// What a bound label shows; the "labeled" styles and lsEnum carry a caption label.
enum TLabelStyle { lsValue, lsLabeledValue, lsFlag, lsLabeledFlag, lsEnum };

// A label that shows one packet field or vector as text: the value laid out by a pattern, an
// on/off flag in its own texts and colours, an entry of a table of values, or the vector's bytes
// as characters. It composes its text again on every notice of its datum, which for a packet
// field is every decode of the status packet; a composition that changes nothing repaints
// nothing.
class TZulLabel : public ControlBase<AutoSizeLabel> {
    Q_OBJECT

public:
    explicit TZulLabel(QWidget* parent = nullptr);

    TZulSerialData* Value() const { return value_.get(); }
    // Only a vector or a packet field binds; any other datum leaves the binding as it was.
    void SetNumber(TZulSerialData* value);

    TLabelStyle Style() const { return style_; }
    void SetLabelStyle(TLabelStyle style);
    const QString& DataFormat() const { return dataFormat_; }
    void SetDataFormat(const QString& format);

    // Index 1 is the "on" text or colour, 2 the "off" one; other indexes change nothing.
    const QString& OnText() const { return onText_; }
    const QString& OffText() const { return offText_; }
    void SetStatusText(int index, const QString& text);
    TColor OnColor() const { return onColor_; }
    TColor OffColor() const { return offColor_; }
    void SetStatusColor(int index, TColor colour);
    bool State() const { return state_; }
    void SetState(bool state);

    // These store only: the next composition shows them.
    bool FixedEnable() const { return fixedEnable_; }
    void SetFixedEnable(bool enable) { fixedEnable_ = enable; }
    int FixedEcuValue() const { return fixedEcuValue_; }
    void SetFixedEcuValue(int raw) { fixedEcuValue_ = raw; }
    const QString& FixedText() const { return fixedText_; }
    void SetFixedText(const QString& text) { fixedText_ = text; }
    void ForceFixed(bool force) { forceFixed_ = force; }
    const QStringList& EnumECUValues() const { return enumECUValues_; }
    void SetEnumECUValues(const QStringList& values) { enumECUValues_ = values; }
    const QStringList& EnumUserValues() const { return enumUserValues_; }
    void SetEnumUserValues(const QStringList& texts) { enumUserValues_ = texts; }
    bool MeasureUnitEnable = false;
    TEnumMeasureUnit MeasureUnitSystem = muNone;

    TEnumMeasureUnit MeasureUnitUser() const { return measureUnitUser_; }
    void SetMeasureUnitUser(TEnumMeasureUnit unit);
    bool UseUnitLabel() const { return useUnitLabel_; }
    void SetUseUnitLabel(bool use);
    const QString& UnitLabel() const { return unitLabel_; }
    void SetUnitLabel(const QString& text);

    // Present in the labelled styles only.
    TChildLabel* ChildLabel() const { return childLabel_; }
    TResizer* Resizer() const { return resizer_; }

    // The label and its caption label together.
    void SetVisible(bool visible) { setVisible(visible); }

protected:
    void WMDataChanged(const TZulSerialData* source) override;

private:
    void takePacketValue();
    void takeVectorText();
    void UpdateLabelState();
    QString valueText() const;
    QString enumText() const;
    void showFontColour(TColor colour);

    DataBinding<TZulSerialData> value_;
    QPointer<TChildLabel> childLabel_;
    QPointer<TResizer> resizer_;
    TLabelStyle style_ = lsLabeledValue;
    QString dataFormat_;
    QString onText_ = QStringLiteral("ON");
    QString offText_ = QStringLiteral("OFF");
    TColor onColor_ = clWindowText;
    TColor offColor_ = clWindowText;
    bool state_ = false;
    bool fixedEnable_ = false;
    int fixedEcuValue_ = 0;
    QString fixedText_ = QStringLiteral("----");
    bool forceFixed_ = false;
    QStringList enumECUValues_;
    QStringList enumUserValues_;
    TEnumMeasureUnit measureUnitUser_ = muNone;
    bool useUnitLabel_ = false;
    QString unitLabel_;
    // The datum's value in its own unit as last received; conversion is for display only.
    double lastValue_ = 0;
    QString vectorText_ = QStringLiteral("n.d.");
};

}  // namespace controls
