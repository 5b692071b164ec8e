/*
 * Edits one element of a vector and lays out the skin objects that go with the field. A value to
 * be stored passes writeDatum, which checks the limits before the vector sees it; a value to be
 * shown passes toDisplay, which rounds it. The skin setters store their setting and call
 * ApplySkinStyle, which works out geometry and visibility afresh. BoundsChanged only shifts and
 * stretches what is already there, and setVisible changes visibility alone.
 */
#include "controls/entry/values/ValueEditEx2.h"

#include <QPalette>
#include <cmath>

#include "controls/base/ControlsLog.h"
#include "controls/painted/Colors.h"

namespace controls {

namespace {

// The picture reaches this far around the field; the skin ends this far right of the unit
// label.
constexpr int kPictureMargin = 2;
constexpr int kUnitLabelRoomExtra = 24;

}  // namespace

// The in-class defaults are in place before the body runs, so the shape gets a pen width of 2 here
// and the hidden unit label matches useUnitLabel_.
TValueEditEx2::TValueEditEx2(QWidget* parent) : ValueEditBase(parent), value_(*this) {
    label_ = new TChildLabel(this);
    label_->Update();
    resizer_ = new TResizer(*this);
    // Made inside the field, so that none is a window of its own for a moment.
    shape_ = new SkinShape(this);
    shape_->setObjectName(QStringLiteral("BackShape"));
    shape_->SetPenWidth(penWidth_);
    addSatellite(*shape_, SatelliteStacking::Bottom, false);
    unitLabel_ = new TMyMeasureunitLabel(this);
    unitLabel_->setObjectName(QStringLiteral("UnitLabel"));
    unitLabel_->SetCaption(QStringLiteral("_"));
    QPalette colours = unitLabel_->palette();
    colours.setColor(QPalette::WindowText, fromTColor(platform::clWhite));
    unitLabel_->setPalette(colours);
    unitLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    showSatellite(unitLabel_, false);
    picture_ = new SkinPicture(this);
    picture_->setObjectName(QStringLiteral("BackImage"));
    addSatellite(*picture_, SatelliteStacking::Bottom, false);
    qCDebug(controlsLog).noquote() << QStringLiteral("AFTER NEW: %1").arg(shape_->width());
}

TValueEditEx2::~TValueEditEx2() {
    // Clears the binding while all members still exist; they are destroyed only after this body.
    value_.set(nullptr);
}

void TValueEditEx2::SetPrecision(double precision) {
    if (precision < 0)
        return;
    precision_ = precision;
}

double TValueEditEx2::RoundToPrecision(double value) const {
    // Infinity and NaN come back as they are. A step of zero is caught below, because log10(0) is
    // minus infinity and has no int value; it rounds to whole numbers.
    if (!std::isfinite(value))
        return value;
    // The step's decimals from the double logarithm: 0.1 gives one, 0.5 and 2 none, 100 hundreds.
    const int digits = precision_ == 0 ? 0 : int(std::trunc(std::log10(precision_)));
    // A step of 0.1 gives digits -1 and unit 10: 12.34 becomes 123.4, then 123, then 12.3. A step
    // of 100 gives digits 2 and unit 100: 250 becomes 2.5, then 2, then 200.
    const double unit = std::pow(10.0, std::abs(digits));
    // nearbyint rounds half-way values to even in the default rounding mode.
    if (digits < 0)
        return std::nearbyint(value * unit) / unit;
    return std::nearbyint(value / unit) * unit;
}

double TValueEditEx2::toDisplay(double value) const {
    return RoundToPrecision(ValueEditBase::toDisplay(value));
}

bool TValueEditEx2::writeDatum(double value) {
    // The limits themselves are allowed: with 0 and 10 an entry of 10 is written, while 10.5 is
    // refused without touching the vector. A vector must be bound before the call.
    if (limitMin_ != limitMax_ && (value < limitMin_ || value > limitMax_))
        return false;
    return value_->SetData(value, index_);
}

bool TValueEditEx2::reloadDatum(double& value) {
    value_->Invalidate();
    return value_->GetData(value, index_);
}

void TValueEditEx2::afterSetData(double userValue, double convertedValue, bool result) {
    // The element is read back for the handler, so after a refused write it gets what the vector
    // holds rather than the typed number. With no vector bound it gets 0.
    if (OnAfterSetData)
        OnAfterSetData(*this, userValue, convertedValue, value_ ? value_->GetDouble(index_) : 0,
                       result);
}

void TValueEditEx2::SetSkinStyle(TSkinStyle style) {
    style_ = style;
    ApplySkinStyle();
}

void TValueEditEx2::SetFixedShape(bool fixed) {
    // Stored before the style changes, because the layout that SetSkinStyle runs reads it.
    fixedShape_ = fixed;
    SetSkinStyle(fixed ? asShapeFixed : asShape);
}

void TValueEditEx2::SetShapeLeftSpacing(int pixels) {
    leftSpacing_ = pixels;
    ApplySkinStyle();
}

void TValueEditEx2::SetShapePenWidth(int pixels) {
    penWidth_ = pixels;
    if (shape_)
        shape_->SetPenWidth(pixels);
    ApplySkinStyle();
}

void TValueEditEx2::SetUseUnitLabel(bool on) {
    // Shown or hidden before the layout, which raises the label only if it is visible. The flag
    // must be stored by then too, as the layout widens the skin by it.
    showSatellite(unitLabel_, on && Visible());
    useUnitLabel_ = on;
    ApplySkinStyle();
}

int TValueEditEx2::shapeLeft() const {
    // A left spacing other than 0 replaces the pen width: a field at x 50 with a pen of 2 gives
    // 48, and with a spacing of 10 it gives 40.
    return x() - (leftSpacing_ != 0 ? leftSpacing_ : penWidth_);
}

void TValueEditEx2::ApplySkinStyle() {
    // A field without a parent is left as it is; ParentChanged runs the layout again when the
    // parent changes.
    if (!shape_ || !picture_ || !unitLabel_ || !parentWidget())
        return;
    const QRect f = geometry();
    const int spacing = leftSpacing_ != 0 ? leftSpacing_ : penWidth_;
    const int unitRoom = unitLabel_->width() + kUnitLabelRoomExtra;
    const int shapeHeight = f.height() + 2 * penWidth_;
    const int pictureHeight = f.height() + 2 * kPictureMargin;
    // These two decide visibility and also which object shrinks. fixedShape_ exempts the shape
    // from shrinking, so its rectangle survives a style that hides it.
    bool shapeShown = false;
    bool pictureShown = false;
    switch (style_) {
        case asShape:
            shapeShown = true;
            // For a field 100 wide, a pen of 2 and no left spacing the width is 2 + 100 + 2 = 104;
            // with a unit label 30 wide it is 2 + 100 + 54 = 156.
            shape_->setGeometry(
                shapeLeft(), f.y() - penWidth_,
                useUnitLabel_ ? spacing + f.width() + unitRoom : spacing + f.width() + penWidth_,
                shapeHeight);
            break;
        case asShapeFixedWidth:
            shapeShown = true;
            shape_->setGeometry(shapeLeft(), f.y() - penWidth_, shape_->width(), shapeHeight);
            break;
        case asShapeFixed:
            // The geometry is left alone: this shape stays where it was put and does not follow
            // the field.
            shapeShown = true;
            break;
        case asImage:
            pictureShown = true;
            picture_->setGeometry(
                f.x() - kPictureMargin, f.y() - kPictureMargin,
                useUnitLabel_ ? f.width() + unitRoom : f.width() + 2 * kPictureMargin,
                pictureHeight);
            break;
        case asNone:
            break;
    }
    // Hidden skin objects shrink to nothing beside the field.
    if (!shapeShown && !fixedShape_)
        shape_->setGeometry(shapeLeft(), f.y() - penWidth_, 1, shapeHeight);
    if (!pictureShown)
        picture_->setGeometry(f.x() - kPictureMargin, f.y() - kPictureMargin, 1, pictureHeight);
    // A hidden field keeps everything it carries hidden until it is shown again.
    showSatellite(shape_, Visible() && shapeShown);
    showSatellite(picture_, Visible() && pictureShown);
    shape_->update();
    picture_->update();
    // Raised after the shape and the picture have been shown, so that neither can cover it.
    if (unitLabel_->isVisible()) {
        unitLabel_->raise();
        unitLabel_->update();
    }
}

void TValueEditEx2::setVisible(bool visible) {
    ValueEditBase::setVisible(visible);
    const bool shapeStyle =
        style_ == asShape || style_ == asShapeFixed || style_ == asShapeFixedWidth;
    showSatellite(shape_, visible && shapeStyle);
    showSatellite(picture_, visible && style_ == asImage);
    showSatellite(unitLabel_, visible && useUnitLabel_);
}

void TValueEditEx2::loaded() {
    ValueEditBase::loaded();
    ApplySkinStyle();
}

void TValueEditEx2::BoundsChanged(const QRect& before) {
    ValueEditBase::BoundsChanged(before);
    const QRect f = geometry();
    // The width grows by the field's change instead of being worked out anew, which keeps the
    // margins and any room for the unit label: a field going from 100 to 120 takes a shape from
    // 104 to 124. Under asShapeFixed the shape is not touched.
    const int widthChange = f.width() - before.width();
    if (shape_) {
        const int top = f.y() - penWidth_;
        const int height = f.height() + 2 * penWidth_;
        if (style_ == asNone || style_ == asShape)
            shape_->setGeometry(shapeLeft(), top, shape_->width() + widthChange, height);
        else if (style_ == asShapeFixedWidth)
            shape_->setGeometry(shapeLeft(), top, shape_->width(), height);
    }
    if (picture_)
        picture_->setGeometry(f.x() - kPictureMargin, f.y() - kPictureMargin,
                              picture_->width() + widthChange, f.height() + 2 * kPictureMargin);
}

void TValueEditEx2::ParentChanged() {
    ValueEditBase::ParentChanged();
    ApplySkinStyle();
}

void TValueEditEx2::EnabledChanged(bool enabled) {
    ValueEditBase::EnabledChanged(enabled);
    if (label_)
        label_->setEnabled(enabled);
}

}  // namespace controls
