#pragma once

#include <QPointer>
#include <functional>

#include "controls/base/ChildLabel.h"
#include "controls/base/MyBoundLabel.h"
#include "controls/base/Resizer.h"
#include "controls/entry/values/NumberValueEdit.h"
#include "controls/skin/SkinPicture.h"
#include "controls/skin/SkinSet.h"
#include "controls/skin/SkinShape.h"

namespace controls {

class TValueEditEx1;

// Every commit attempt: the typed number, the same in the number's unit, the number's value
// after the attempt and whether the number took it.
using TAfterSetDataEx1Evt =
    std::function<void(TValueEditEx1& sender, double userValue, double convertedToBaseUMValue,
                       double writtenValue, bool setResult)>;

// The numeric field bound to one TZulNumber that lays out its own caption label and keeps its
// skin shape, skin picture and unit label for its whole life, showing and hiding them instead
// of making and freeing them. The skin is laid out only once the field is loaded: a field made
// by code that never ends its loading shows neither skin nor unit label.
class TValueEditEx1 : public NumberValueEdit {
    Q_OBJECT

public:
    explicit TValueEditEx1(QWidget* parent = nullptr);

    TMyLabel* EditLabel() const { return label_; }
    TMyMeasureunitLabel* UnitLabel() const { return unitLabel_; }
    SkinShape* BackShape() const { return shape_; }
    SkinPicture* BackImage() const { return picture_; }
    TResizer* Resizer() const { return resizer_; }

    bool UseLabel() const { return useLabel_; }
    void SetUseLabel(bool on);
    TLabelPosition LabelPosition() const { return labelPosition_; }
    // Stores the side and places the caption label beside the field, keeping its size.
    void SetLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return labelSpacing_; }
    void SetLabelSpacing(int pixels);

    bool UseUnitLabel() const { return useUnitLabel_; }
    void SetUseUnitLabel(bool on);
    TSkinStyle SkinStyle() const { return style_; }
    // asShapeFixed is refused: the style in force stays.
    void SetSkinStyle(TSkinStyle style);
    int ShapeLeftSpacing() const { return leftSpacing_; }
    void SetShapeLeftSpacing(int pixels);
    int ShapePenWidth() const { return penWidth_; }
    void SetShapePenWidth(int pixels);

    // Places the unit label, the skin objects and shows or hides them and the caption label by
    // their flags.
    void ApplySkinStyle();
    // The caption or the unit label sized itself to a new text or font.
    void EventUpdateBoundsSubComponent(QWidget& label);

    // The field's flag; each satellite shows only under its own flag as well.
    void setVisible(bool visible) override;
    void loaded() override;

    TAfterSetDataEx1Evt OnAfterSetData;

protected:
    void afterSetData(double userValue, double convertedValue, bool result) override;
    void BoundsChanged(const QRect& before) override;
    void ParentChanged() override;
    void EnabledChanged(bool enabled) override;

private:
    QPointer<TMyLabel> label_;
    QPointer<TMyMeasureunitLabel> unitLabel_;
    QPointer<SkinShape> shape_;
    QPointer<SkinPicture> picture_;
    QPointer<TResizer> resizer_;
    bool useLabel_ = true;
    TLabelPosition labelPosition_ = lpLeft;
    int labelSpacing_ = 40;
    bool useUnitLabel_ = false;
    TSkinStyle style_ = asNone;
    int leftSpacing_ = 0;
    int penWidth_ = 2;
    bool loaded_ = false;
};

}  // namespace controls
