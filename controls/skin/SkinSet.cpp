/*
 * Creates, places and frees what surrounds a control: a shape or a picture behind it and a unit
 * label to its right. Each is a satellite registered with the owner, made by hold and given up by
 * release. The setters compute a full layout from the owner's geometry, while boundsChanged, to be
 * called when the owner moves or resizes, adjusts the present width by the difference. That
 * difference rests on laidOutWidth_, which ownerBounds renews at each call.
 */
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

// Starting from the present width lets the first boundsChanged see only the real difference.
SkinSet::SkinSet(ControlCore& owner, TSkinStyle highestStyle)
    : owner_(owner), highestStyle_(highestStyle), laidOutWidth_(owner.widget().width()) {}

SkinSet::~SkinSet() = default;

void SkinSet::SetSkinStyle(TSkinStyle style) {
    if (style > highestStyle_)
        return;
    switch (style) {
        case asNone:
            release(shape_);
            release(picture_);
            break;
        case asShape:
            // Releasing the other part first keeps at most one of shape and picture held. Choosing
            // the same style again reuses the part and lays it out anew.
            release(picture_);
            hold(shape_, QStringLiteral("BackShape"), SatelliteStacking::Bottom)
                .SetPenWidth(penWidth_);
            layOutShape();
            break;
        case asImage:
            release(shape_);
            hold(picture_, QStringLiteral("BackImage"), SatelliteStacking::Bottom);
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
    if (BackShape() && !fixedShape_)
        layOutShape();
}

void SkinSet::SetShapePenWidth(int pixels) {
    // Kept even without a shape: SetSkinStyle applies it when it makes one.
    penWidth_ = pixels;
    if (BackShape() && !fixedShape_) {
        BackShape()->SetPenWidth(pixels);
        layOutShape();
    }
}

void SkinSet::SetUseUnitLabel(bool on) {
    if (on) {
        if (!UnitLabel()) {
            AutoSizeLabel& label =
                hold(unitLabel_, QStringLiteral("UnitLabel"), SatelliteStacking::BeneathOwner);
            QPalette colours = label.palette();
            colours.setColor(QPalette::WindowText, fromTColor(platform::clWhite));
            label.setPalette(colours);
            label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label.SetCaption(QStringLiteral("UnitLabel"));
            // Placement reads the label's height and layOutShape its width, so both follow the
            // caption.
            placeUnitLabel();
            label.update();
        }
        if (BackShape() && !fixedShape_)
            layOutShape();
    } else {
        release(unitLabel_);
        if (BackShape())
            layOutShape();
    }
    useUnitLabel_ = on;
}

void SkinSet::boundsChanged() {
    // Read first, because placeUnitLabel and ownerBounds below overwrite laidOutWidth_ with the
    // new width.
    const int extraWidth = -laidOutWidth_;
    placeUnitLabel();
    const QRect bounds = ownerBounds();
    if (BackShape() && !fixedShape_) {
        const int spacing = leftSpacing_ != 0 ? leftSpacing_ : penWidth_;
        // The new width is the old one plus the owner's growth, which keeps any room made for the
        // label: an owner going from 100 to 120 takes a shape from 106 to 126.
        BackShape()->setGeometry(bounds.x() - spacing, bounds.y() - penWidth_,
                                 bounds.width() + BackShape()->width() + extraWidth,
                                 bounds.height() + 2 * penWidth_);
    }
    if (BackImage()) {
        BackImage()->setGeometry(bounds.x() - kPictureMargin, bounds.y() - kPictureMargin,
                                 bounds.width() + BackImage()->width() + extraWidth,
                                 bounds.height() + 2 * kPictureMargin);
    }
}

QRect SkinSet::ownerBounds() {
    const QRect bounds = owner_.widget().geometry();
    laidOutWidth_ = bounds.width();
    return bounds;
}

void SkinSet::placeUnitLabel() {
    if (!UnitLabel())
        return;
    const QRect bounds = ownerBounds();
    // A label taller than the control sticks out evenly above and below: heights 24 and 30 give an
    // offset of -3.
    UnitLabel()->move(bounds.x() + bounds.width() + kUnitLabelGap,
                      bounds.y() + (bounds.height() - UnitLabel()->height()) / 2);
}

void SkinSet::layOutShape() {
    const QRect bounds = ownerBounds();
    // A left spacing of 0 stands for the pen width. For an owner 100 wide and a pen of 2, the
    // shape is 104 wide, or 156 with a label of 30, ending 14 pixels beyond the label.
    const int spacing = leftSpacing_ != 0 ? leftSpacing_ : penWidth_;
    const int width = UnitLabel()
                          ? spacing + bounds.width() + UnitLabel()->width() + kUnitLabelRoomExtra
                          : spacing + bounds.width() + penWidth_;
    BackShape()->setGeometry(bounds.x() - spacing, bounds.y() - penWidth_, width,
                             bounds.height() + 2 * penWidth_);
    BackShape()->update();
}

void SkinSet::layOutPicture() {
    const QRect bounds = ownerBounds();
    const int width = UnitLabel() ? bounds.width() + UnitLabel()->width() + kUnitLabelRoomExtra
                                  : bounds.width() + 2 * kPictureMargin;
    BackImage()->setGeometry(bounds.x() - kPictureMargin, bounds.y() - kPictureMargin, width,
                             bounds.height() + 2 * kPictureMargin);
    BackImage()->update();
}

template <class Widget>
Widget& SkinSet::hold(SkinPart<Widget>& part, const QString& name, SatelliteStacking stacking) {
    if (part.widget)
        return *part.widget;
    // A part its parent already deleted leaves its satellite behind.
    release(part);
    auto* widget = new Widget;
    widget->setObjectName(name);
    part.satellite = &owner_.addSatellite(*widget, stacking, owner_.Visible());
    part.widget = widget;
    return *widget;
}

template <class Widget>
void SkinSet::release(SkinPart<Widget>& part) {
    // A part that holds nothing passes through, so callers need not test first.
    if (part.satellite)
        owner_.removeSatellite(*part.satellite);
    part.satellite = nullptr;
}

}  // namespace controls
