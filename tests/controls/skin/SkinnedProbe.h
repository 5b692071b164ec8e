#pragma once

#include <QLineEdit>

#include "controls/base/ControlBase.h"
#include "controls/skin/SkinSet.h"

namespace skin_probes {

// The least a control does to carry a skin: hold the set and pass it its bounds changes.
class SkinnedEdit : public controls::ControlBase<QLineEdit> {
public:
    explicit SkinnedEdit(QWidget* parent = nullptr,
                         controls::TSkinStyle highestStyle = controls::asShapeFixedWidth)
        : ControlBase(parent), skin(*this, highestStyle) {}

    controls::SkinSet skin;

protected:
    void BoundsChanged(const QRect&) override { skin.boundsChanged(); }
};

}  // namespace skin_probes
