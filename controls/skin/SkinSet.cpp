#include "controls/skin/SkinSet.h"

#include <QPalette>
#include <QWidget>

#include "controls/base/ControlCore.h"
#include "controls/painted/Colors.h"
#include "controls/skin/SkinPicture.h"
#include "controls/skin/SkinShape.h"

namespace controls {

namespace {

// The picture reaches this far around the control; the unit label starts this far right of the
// control, and the skin ends this far right of the control plus the label's width.
constexpr int kPictureMargin = 2;
constexpr int kUnitLabelGap = 10;
constexpr int kUnitLabelRoomExtra = 24;

}  // namespace

SkinSet::SkinSet(ControlCore& owner, TSkinStyle highestStyle)
    : owner_(owner), highestStyle_(highestStyle), laidOutWidth_(owner.widget().width()) {}

SkinSet::~SkinSet() = default;

void SkinSet::SetSkinStyle(TSkinStyle style) {
    if (style > highestStyle_)
        return;
    switch (style) {
        case asNone:
            freeShape();
            freePicture();
            break;
        case asShape:
            freePicture();
            if (!shape_) {
                freeShape();
                auto* shape = new SkinShape;
                shape->setObjectName(QStringLiteral("BackShape"));
                shapeSatellite_ =
                    &owner_.addSatellite(*shape, SatelliteStacking::Bottom, owner_.Visible());
                shape_ = shape;
            }
            shape_->SetPenWidth(penWidth_);
            layOutShape();
            break;
        case asImage:
            freeShape();
            if (!picture_) {
                freePicture();
                auto* picture = new SkinPicture;
                picture->setObjectName(QStringLiteral("BackImage"));
                pictureSatellite_ =
                    &owner_.addSatellite(*picture, SatelliteStacking::Bottom, owner_.Visible());
                picture_ = picture;
            }
            layOutPicture();
            break;
        case asShapeFixed:
        case asShapeFixedWidth:
            // Stored only: these styles neither make nor free a skin.
            break;
    }
    style_ = style;
}

void SkinSet::SetShapeLeftSpacing(int pixels) {
    leftSpacing_ = pixels;
    if (shape_ && !fixedShape_)
        layOutShape();
}

void SkinSet::SetShapePenWidth(int pixels) {
    penWidth_ = pixels;
    if (shape_ && !fixedShape_) {
        shape_->SetPenWidth(pixels);
        layOutShape();
    }
}

void SkinSet::SetUseUnitLabel(bool on) {
    if (on) {
        if (!unitLabel_) {
            freeUnitLabel();
            auto* label = new AutoSizeLabel;
            label->setObjectName(QStringLiteral("UnitLabel"));
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, fromTColor(platform::clWhite));
            label->setPalette(colours);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->SetCaption(QStringLiteral("UnitLabel"));
            unitLabelSatellite_ =
                &owner_.addSatellite(*label, SatelliteStacking::BeneathOwner, owner_.Visible());
            unitLabel_ = label;
            placeUnitLabel();
            label->update();
        }
        if (shape_ && !fixedShape_)
            layOutShape();
    } else {
        freeUnitLabel();
        if (shape_)
            layOutShape();
    }
    useUnitLabel_ = on;
}

void SkinSet::boundsChanged() {
    const int extraWidth = -laidOutWidth_;
    placeUnitLabel();
    const QRect bounds = ownerBounds();
    if (shape_ && !fixedShape_) {
        const int spacing = leftSpacing_ != 0 ? leftSpacing_ : penWidth_;
        shape_->setGeometry(bounds.x() - spacing, bounds.y() - penWidth_,
                            bounds.width() + shape_->width() + extraWidth,
                            bounds.height() + 2 * penWidth_);
    }
    if (picture_) {
        picture_->setGeometry(bounds.x() - kPictureMargin, bounds.y() - kPictureMargin,
                              bounds.width() + picture_->width() + extraWidth,
                              bounds.height() + 2 * kPictureMargin);
    }
}

QRect SkinSet::ownerBounds() {
    const QRect bounds = owner_.widget().geometry();
    laidOutWidth_ = bounds.width();
    return bounds;
}

void SkinSet::placeUnitLabel() {
    if (!unitLabel_)
        return;
    const QRect bounds = ownerBounds();
    unitLabel_->move(bounds.x() + bounds.width() + kUnitLabelGap,
                     bounds.y() + (bounds.height() - unitLabel_->height()) / 2);
}

void SkinSet::layOutShape() {
    const QRect bounds = ownerBounds();
    const int spacing = leftSpacing_ != 0 ? leftSpacing_ : penWidth_;
    const int width = unitLabel_
                          ? spacing + bounds.width() + unitLabel_->width() + kUnitLabelRoomExtra
                          : spacing + bounds.width() + penWidth_;
    shape_->setGeometry(bounds.x() - spacing, bounds.y() - penWidth_, width,
                        bounds.height() + 2 * penWidth_);
    shape_->update();
}

void SkinSet::layOutPicture() {
    const QRect bounds = ownerBounds();
    const int width = unitLabel_ ? bounds.width() + unitLabel_->width() + kUnitLabelRoomExtra
                                 : bounds.width() + 2 * kPictureMargin;
    picture_->setGeometry(bounds.x() - kPictureMargin, bounds.y() - kPictureMargin, width,
                          bounds.height() + 2 * kPictureMargin);
    picture_->update();
}

void SkinSet::freeShape() {
    if (shapeSatellite_)
        owner_.removeSatellite(*shapeSatellite_);
    shapeSatellite_ = nullptr;
}

void SkinSet::freePicture() {
    if (pictureSatellite_)
        owner_.removeSatellite(*pictureSatellite_);
    pictureSatellite_ = nullptr;
}

void SkinSet::freeUnitLabel() {
    if (unitLabelSatellite_)
        owner_.removeSatellite(*unitLabelSatellite_);
    unitLabelSatellite_ = nullptr;
}

}  // namespace controls
