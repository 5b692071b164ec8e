#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>

#include "controls/base/ChildLabel.h"
#include "controls/base/DataBinding.h"
#include "controls/base/MyBoundLabel.h"
#include "controls/base/Resizer.h"
#include "controls/entry/values/ValueEditBase.h"
#include "controls/skin/SkinPicture.h"
#include "controls/skin/SkinSet.h"
#include "controls/skin/SkinShape.h"
#include "device/values/arrays/TZulVector.h"

namespace controls {

class TValueEditEx2;

// Every commit attempt: the typed number, the same in the vector's unit, the element's value
// after the attempt and whether it was written.
using TAfterSetDataEx2Evt =
    std::function<void(TValueEditEx2& sender, double userValue, double convertedToBaseUMValue,
                       double writtenValue, bool setResult)>;

// The numeric field bound to one element of a TZulVector, with limits and a step of its own:
// an entry out of the limits is refused with a beep rather than clamped, and the shown value is
// rounded to the step's decimals. It keeps its skin shape, skin picture and unit label for its
// whole life; the unit label stays where the window put it.
class TValueEditEx2 : public ValueEditBase {
    Q_OBJECT

public:
    explicit TValueEditEx2(QWidget* parent = nullptr);
    ~TValueEditEx2() override;

    TZulVector* Value() const { return value_.get(); }
    void SetValue(TZulVector* value) { value_.set(value); }
    std::uint16_t VectorIndex() const { return index_; }
    void SetVectorIndex(std::uint16_t index) { index_ = index; }

    // In the vector's unit; equal limits mean no range check.
    double LimitMin() const { return limitMin_; }
    void SetLimitMin(double limit) { limitMin_ = limit; }
    double LimitMax() const { return limitMax_; }
    void SetLimitMax(double limit) { limitMax_ = limit; }
    double Precision() const { return precision_; }
    // A negative step is refused.
    void SetPrecision(double precision);
    // `value` to the nearest multiple of the power of ten the step's decimals give, a half-way
    // value to the even multiple.
    double RoundToPrecision(double value) const;

    TChildLabel* EditLabel() const { return label_; }
    TResizer* Resizer() const { return resizer_; }
    TMyMeasureunitLabel* UnitLabel() const { return unitLabel_; }
    SkinShape* BackShape() const { return shape_; }
    SkinPicture* BackImage() const { return picture_; }

    TSkinStyle SkinStyle() const { return style_; }
    void SetSkinStyle(TSkinStyle style);
    // Also switches the style: asShapeFixed when set, asShape when cleared.
    bool FixedShape() const { return fixedShape_; }
    void SetFixedShape(bool fixed);
    int ShapeLeftSpacing() const { return leftSpacing_; }
    void SetShapeLeftSpacing(int pixels);
    int ShapePenWidth() const { return penWidth_; }
    void SetShapePenWidth(int pixels);
    bool UseUnitLabel() const { return useUnitLabel_; }
    void SetUseUnitLabel(bool on);

    // Shows, hides and places the skin objects by the style; never moves the unit label.
    void ApplySkinStyle();
    void EventUpdateBoundsSubComponent() { ApplySkinStyle(); }

    // The field's flag; each satellite shows only under its own flag as well.
    void setVisible(bool visible) override;
    void loaded() override;

    TAfterSetDataEx2Evt OnAfterSetData;

protected:
    bool hasDatum() const override { return bool(value_); }
    double datumValue() override { return value_->GetDouble(index_); }
    double datumPrecision() const override { return precision_; }
    double datumMin() const override { return limitMin_; }
    double datumMax() const override { return limitMax_; }
    bool writeDatum(double value) override;
    bool reloadDatum(double& value) override;
    // A background delivery names no element: it is not taken.
    void takeRaw(int) override {}
    void afterSetData(double userValue, double convertedValue, bool result) override;
    double toDisplay(double value) const override;
    bool hasLimits() const override { return true; }
    bool checksTypedRange() const override { return hasDatum() && limitMin_ != limitMax_; }

    void WMDataAvailable(std::span<const std::uint8_t>) override {}
    void BoundsChanged(const QRect& before) override;
    void ParentChanged() override;
    void EnabledChanged(bool enabled) override;

private:
    int shapeLeft() const;

    DataBinding<TZulVector> value_;
    std::uint16_t index_ = 0;
    double limitMin_ = 0;
    double limitMax_ = 0;
    double precision_ = 0;
    QPointer<TChildLabel> label_;
    QPointer<TResizer> resizer_;
    QPointer<TMyMeasureunitLabel> unitLabel_;
    QPointer<SkinShape> shape_;
    QPointer<SkinPicture> picture_;
    TSkinStyle style_ = asNone;
    bool fixedShape_ = false;
    int leftSpacing_ = 0;
    int penWidth_ = 2;
    bool useUnitLabel_ = false;
};

}  // namespace controls
