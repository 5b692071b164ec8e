#pragma once

#include "controls/base/DataBinding.h"
#include "controls/entry/values/ValueEditBase.h"
#include "device/values/TZulNumber.h"

namespace controls {

// A value edit whose datum is one TZulNumber: the number answers the edit's datum steps.
// Binding does not show the value: the number's next notice does.
class NumberValueEdit : public ValueEditBase {
    Q_OBJECT

public:
    explicit NumberValueEdit(QWidget* parent = nullptr);
    ~NumberValueEdit() override;

    TZulNumber* Value() const { return value_.get(); }
    void SetValue(TZulNumber* value) { value_.set(value); }

protected:
    bool hasDatum() const override { return bool(value_); }
    double datumValue() override { return value_->GetDouble(); }
    double datumPrecision() const override { return value_->Precision(); }
    double datumMin() const override { return value_->ValueMin(); }
    double datumMax() const override { return value_->ValueMax(); }
    bool writeDatum(double value) override { return value_->SetData(value); }
    bool reloadDatum(double& value) override;
    void takeRaw(int raw) override { value_->InitData(raw); }
    // The number's value after a commit attempt, 0 without a number.
    double writtenValue() const { return value_ ? value_->GetDouble() : 0; }

private:
    DataBinding<TZulNumber> value_;
};

}  // namespace controls
