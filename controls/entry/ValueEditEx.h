#pragma once

#include <QPointer>
#include <functional>

#include "controls/base/ChildLabel.h"
#include "controls/base/DataBinding.h"
#include "controls/base/Resizer.h"
#include "controls/entry/ValueEditBase.h"
#include "controls/skin/SkinSet.h"
#include "device/values/TZulNumber.h"

namespace controls {

class TValueEditEx;

// Every commit attempt: the typed number, the same in the number's unit, the number's value
// after the attempt and whether the number took it.
using TAfterSetDateEvt =
    std::function<void(TValueEditEx& sender, double userValue, double convertedToBaseUMValue,
                       double writtenValue, bool setResult)>;

// The numeric field bound to one TZulNumber, with its caption label, its run-time mover, an
// optional skin and an optional unit label. Binding does not show the value: the number's next
// notice does.
class TValueEditEx : public ValueEditBase {
    Q_OBJECT

public:
    explicit TValueEditEx(QWidget* parent = nullptr);
    ~TValueEditEx() override;

    TZulNumber* Value() const { return value_.get(); }
    void SetValue(TZulNumber* value) { value_.set(value); }

    TChildLabel* EditLabel() const { return label_; }
    TResizer* Resizer() const { return resizer_; }

    SkinSet& Skin() { return skin_; }
    const SkinSet& Skin() const { return skin_; }

    TAfterSetDateEvt OnAfterSetData;

protected:
    bool hasDatum() const override { return bool(value_); }
    double datumValue() override { return value_->GetDouble(); }
    double datumPrecision() const override { return value_->Precision(); }
    double datumMin() const override { return value_->ValueMin(); }
    double datumMax() const override { return value_->ValueMax(); }
    bool writeDatum(double value) override { return value_->SetData(value); }
    bool reloadDatum(double& value) override;
    void takeRaw(int raw) override { value_->InitData(raw); }
    void afterSetData(double userValue, double convertedValue, bool result) override;

    void BoundsChanged(const QRect& before) override;
    void EnabledChanged(bool enabled) override;

private:
    DataBinding<TZulNumber> value_;
    QPointer<TChildLabel> label_;
    QPointer<TResizer> resizer_;
    SkinSet skin_;
};

}  // namespace controls
