#pragma once

#include <QPointer>
#include <QRect>

#include "controls/base/AutoSizeLabel.h"
#include "controls/base/Satellite.h"
#include "controls/skin/SkinPicture.h"
#include "controls/skin/SkinShape.h"

class QWidget;

namespace controls {

class ControlCore;

enum TSkinStyle { asNone, asShape, asImage, asShapeFixed, asShapeFixedWidth };

// The skin of an entry control (a rounded shape or a picture behind it) and its unit label,
// carried beside the control on its parent as satellites of the control. The control forwards
// its bounds changes to boundsChanged(); re-parenting and visibility are carried by the
// satellites themselves.
class SkinSet {
public:
    // `highestStyle` is the last style the control stores; later ones are refused.
    explicit SkinSet(ControlCore& owner, TSkinStyle highestStyle = asShapeFixedWidth);
    ~SkinSet();
    SkinSet(const SkinSet&) = delete;
    SkinSet& operator=(const SkinSet&) = delete;

    TSkinStyle SkinStyle() const { return style_; }
    void SetSkinStyle(TSkinStyle style);
    SkinShape* BackShape() const { return shape_.widget; }
    SkinPicture* BackImage() const { return picture_.widget; }

    // Only stored: it decides what later layouts leave alone.
    bool FixedShape() const { return fixedShape_; }
    void SetFixedShape(bool fixed) { fixedShape_ = fixed; }
    int ShapeLeftSpacing() const { return leftSpacing_; }
    void SetShapeLeftSpacing(int pixels);
    // Stores the spacing for later layouts and leaves the shape where it is.
    void StoreShapeLeftSpacing(int pixels) { leftSpacing_ = pixels; }
    int ShapePenWidth() const { return penWidth_; }
    void SetShapePenWidth(int pixels);

    // The unit label right of the control, white and without a background: it is meant to
    // stand on the skin. Windows set its text with SetCaption.
    bool UseUnitLabel() const { return useUnitLabel_; }
    void SetUseUnitLabel(bool on);
    AutoSizeLabel* UnitLabel() const { return unitLabel_.widget; }

    // Follows the control's new bounds, keeping any extra width the skin had over the control's
    // width it last saw. That width, not the one the base reports as before: a hidden control's
    // geometry changes at once but is reported only when it is shown, and a skin laid out in
    // between already has the new width.
    void boundsChanged();

private:
    // The control's bounds, now the ones the skin is laid out for.
    QRect ownerBounds();
    // The room the unit label takes beside the control, when there is one.
    void placeUnitLabel();
    void layOutShape();
    void layOutPicture();
    // A skin object or the unit label: the widget (none once deleted) and the satellite that
    // carries it.
    template <class Widget>
    struct SkinPart {
        QPointer<Widget> widget;
        Satellite* satellite = nullptr;
    };
    // The part's widget, made and carried when there is none.
    template <class Widget>
    Widget& hold(SkinPart<Widget>& part, const QString& name, SatelliteStacking stacking);
    template <class Widget>
    void release(SkinPart<Widget>& part);

    ControlCore& owner_;
    TSkinStyle highestStyle_;
    TSkinStyle style_ = asNone;
    bool fixedShape_ = false;
    int leftSpacing_ = 0;
    int penWidth_ = 2;
    int laidOutWidth_ = 0;
    SkinPart<SkinShape> shape_;
    SkinPart<SkinPicture> picture_;
    bool useUnitLabel_ = false;
    SkinPart<AutoSizeLabel> unitLabel_;
};

}  // namespace controls
