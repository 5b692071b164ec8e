#pragma once

#include "controls/skin/SkinSet.h"

namespace controls {

class ControlCore;

// The skin and unit-label members of an entry control, published on the control itself and
// carried out by its SkinSet. The control passes its bounds changes on to skinSet().
class SkinMembers {
public:
    TSkinStyle SkinStyle() const { return skin_.SkinStyle(); }
    // A style above the control's last one is refused.
    void SetSkinStyle(TSkinStyle style) { skin_.SetSkinStyle(style); }
    SkinShape* BackShape() const { return skin_.BackShape(); }
    SkinPicture* BackImage() const { return skin_.BackImage(); }
    // Only stored: it decides what later layouts leave alone.
    bool FixedShape() const { return skin_.FixedShape(); }
    void SetFixedShape(bool fixed) { skin_.SetFixedShape(fixed); }
    int ShapeLeftSpacing() const { return skin_.ShapeLeftSpacing(); }
    void SetShapeLeftSpacing(int pixels) { skin_.SetShapeLeftSpacing(pixels); }
    int ShapePenWidth() const { return skin_.ShapePenWidth(); }
    void SetShapePenWidth(int pixels) { skin_.SetShapePenWidth(pixels); }
    // The unit label's text is set with its SetCaption.
    bool UseUnitLabel() const { return skin_.UseUnitLabel(); }
    void SetUseUnitLabel(bool on) { skin_.SetUseUnitLabel(on); }
    AutoSizeLabel* UnitLabel() const { return skin_.UnitLabel(); }

protected:
    // `highestStyle` is the last style the control stores.
    SkinMembers(ControlCore& owner, TSkinStyle highestStyle) : skin_(owner, highestStyle) {}
    ~SkinMembers() = default;
    SkinMembers(const SkinMembers&) = delete;
    SkinMembers& operator=(const SkinMembers&) = delete;

    SkinSet& skinSet() { return skin_; }

private:
    SkinSet skin_;
};

}  // namespace controls
