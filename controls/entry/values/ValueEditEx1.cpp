/*
 * Keeps a numeric field's caption, unit label, back shape and back picture placed beside it and
 * visible in step with it. The property setters store a value and then lay out again through
 * ApplySkinStyle or SetLabelPosition. ApplySkinStyle does nothing until loaded() has set loaded_,
 * whereas placing the caption does not wait for that. A label that changes its bounds reports back
 * through EventUpdateBoundsSubComponent, and a change of the field's own bounds or parent runs the
 * same layout.
 */
#include "controls/entry/values/ValueEditEx1.h"

#include <QPalette>
#include <QStringList>

#include "controls/base/ControlsLog.h"
#include "controls/painted/Colors.h"

namespace controls {

namespace {

// The unit label starts this far right of the field; the picture reaches this far around it;
// the shape ends this far right of the unit label.
constexpr int kUnitLabelGap = 10;
constexpr int kPictureMargin = 2;
constexpr int kUnitLabelRoomExtra = 24;

// Where the field stands in its window: the outermost parent and how many parents lie between.
QString parentLevelLine(const QWidget& field) {
    const QWidget* outer = field.parentWidget();
    if (!outer)
        return QString();
    // Counts the steps outwards from the direct parent: a field in a panel in a form gives level 1
    // and the form's name, a field directly in the form gives level 0.
    int level = 0;
    while (outer->parentWidget()) {
        outer = outer->parentWidget();
        ++level;
    }
    return QStringLiteral("E il parent di livello %1 è : %2 | ")
        .arg(level)
        .arg(outer->objectName());
}

}  // namespace

TValueEditEx1::TValueEditEx1(QWidget* parent) : NumberValueEdit(parent) {
    // Both labels share this callback, which tells them apart by address. The skin cannot be laid
    // out from here yet, since loaded_ is still false and ApplySkinStyle returns at once.
    const auto boundsChanged = [this](QWidget& label) { EventUpdateBoundsSubComponent(label); };
    label_ = new TMyLabel(this);
    label_->SetFocusControl(this);
    label_->OnBoundsChanged = boundsChanged;
    unitLabel_ = new TMyMeasureunitLabel(this);
    QPalette colours = unitLabel_->palette();
    colours.setColor(QPalette::WindowText, fromTColor(platform::clWhite));
    unitLabel_->setPalette(colours);
    unitLabel_->OnBoundsChanged = boundsChanged;
    // Shown only by the layout, which waits for the end of loading.
    showSatellite(unitLabel_, false);
    resizer_ = new TResizer(*this);
    // Made inside the field, so that neither is a window of its own for a moment.
    shape_ = new SkinShape(this);
    shape_->setObjectName(QStringLiteral("BackShape"));
    shape_->SetPenWidth(penWidth_);
    addSatellite(*shape_, SatelliteStacking::Bottom, false);
    picture_ = new SkinPicture(this);
    picture_->setObjectName(QStringLiteral("BackImage"));
    addSatellite(*picture_, SatelliteStacking::Bottom, false);
}

void TValueEditEx1::SetUseLabel(bool on) {
    useLabel_ = on;
    ApplySkinStyle();
}

void TValueEditEx1::SetLabelPosition(TLabelPosition position) {
    if (!label_)
        return;
    labelPosition_ = position;
    const QRect f = geometry();
    const int w = label_->width();
    const int h = label_->height();
    int left = f.x();
    // Centred on the field's height unless the label goes above or below: a field at y 50 and 20
    // high with a label 14 high gives 50 + 3 = 53.
    int top = f.y() + (f.height() - h) / 2;
    switch (position) {
        case lpAbove:
        case lpBelow:
            top = position == lpAbove ? f.y() - h - labelSpacing_
                                      : f.y() + f.height() + labelSpacing_;
            if (Alignment() == taRightJustify)
                left = f.x() + f.width() - w;
            else if (Alignment() == taCenter)
                left = f.x() + (f.width() - w) / 2;
            break;
        case lpLeft:
            // The label's right edge stops labelSpacing_ short of the field: a field at x 200, a
            // label 60 wide and a spacing of 40 give 100.
            left = f.x() - w - labelSpacing_;
            break;
        case lpRight:
            left = f.x() + f.width() + labelSpacing_;
            break;
    }
    label_->move(left, top);
}

void TValueEditEx1::SetLabelSpacing(int pixels) {
    labelSpacing_ = pixels;
    SetLabelPosition(labelPosition_);
}

void TValueEditEx1::SetUseUnitLabel(bool on) {
    useUnitLabel_ = on;
    ApplySkinStyle();
}

void TValueEditEx1::SetSkinStyle(TSkinStyle style) {
    // ApplySkinStyle has no placement for this style, so it is turned away before style_ is
    // touched.
    if (style == asShapeFixed)
        return;
    style_ = style;
    ApplySkinStyle();
}

void TValueEditEx1::SetShapeLeftSpacing(int pixels) {
    leftSpacing_ = pixels;
    ApplySkinStyle();
}

void TValueEditEx1::SetShapePenWidth(int pixels) {
    // The pen the shape draws with and the margin the layout leaves for it must stay equal, so
    // both take the new width.
    penWidth_ = pixels;
    if (shape_)
        shape_->SetPenWidth(pixels);
    ApplySkinStyle();
}

void TValueEditEx1::ApplySkinStyle() {
    if (!loaded_ || !shape_ || !picture_ || !unitLabel_)
        return;
    const QRect f = geometry();
    unitLabel_->move(f.x() + f.width() + kUnitLabelGap,
                     f.y() + (f.height() - unitLabel_->height()) / 2);
    // A hidden field keeps everything it carries hidden until it is shown again.
    const bool shown = Visible();
    showSatellite(unitLabel_, shown && useUnitLabel_);
    showSatellite(label_, shown && useLabel_);
    picture_->setGeometry(f.x() - kPictureMargin, f.y() - kPictureMargin,
                          f.width() + 2 * kPictureMargin, f.height() + 2 * kPictureMargin);
    const int left = f.x() - (leftSpacing_ != 0 ? leftSpacing_ : penWidth_);
    const int top = f.y() - penWidth_;
    const int height = f.height() + 2 * penWidth_;
    switch (style_) {
        case asShape: {
            // With a pen of 2, no left spacing and no unit label, a field 100 wide gives 4 + 100 =
            // 104: the negative room cancels kUnitLabelRoomExtra. A unit label 30 wide gives 4 +
            // 100 + 30 + 24 = 158.
            const int margin = leftSpacing_ != 0 ? leftSpacing_ : 2 * penWidth_;
            const int unitRoom = useUnitLabel_ ? unitLabel_->width() : -kUnitLabelRoomExtra;
            shape_->setGeometry(left, top, margin + f.width() + unitRoom + kUnitLabelRoomExtra,
                                height);
            break;
        }
        case asShapeFixedWidth:
            // Only the position and the height follow the field; the width stays whatever the
            // shape already has.
            shape_->setGeometry(left, top, shape_->width(), height);
            break;
        default:
            break;
    }
    showSatellite(shape_, shown && (style_ == asShape || style_ == asShapeFixedWidth));
    showSatellite(picture_, shown && style_ == asImage);
    shape_->update();
    picture_->update();
    unitLabel_->update();
    update();
}

void TValueEditEx1::EventUpdateBoundsSubComponent(QWidget& label) {
    if (&label == label_) {
        // A new caption size only changes where the caption goes. The unit label's width also
        // enters the shape's width, so its case needs the whole layout.
        SetLabelPosition(labelPosition_);
    } else if (&label == unitLabel_) {
        ApplySkinStyle();
        qCDebug(controlsLog).noquote() << QStringLiteral(" ------ UPADE UNIT LABEL ----- ");
    }
}

void TValueEditEx1::setVisible(bool visible) {
    NumberValueEdit::setVisible(visible);
    // These are ApplySkinStyle's visibility conditions, taken from the requested flag and without
    // moving anything. The caption alone does not wait for loaded_.
    showSatellite(label_, visible && useLabel_);
    showSatellite(shape_, visible && loaded_ && (style_ == asShape || style_ == asShapeFixedWidth));
    showSatellite(picture_, visible && loaded_ && style_ == asImage);
    showSatellite(unitLabel_, visible && loaded_ && useUnitLabel_);
}

void TValueEditEx1::loaded() {
    NumberValueEdit::loaded();
    // Must be set before the layout, which would otherwise return at once.
    loaded_ = true;
    ApplySkinStyle();
    if (const QString line = parentLevelLine(*this); !line.isEmpty())
        qCDebug(controlsLog).noquote() << line;
}

void TValueEditEx1::afterSetData(double userValue, double convertedValue, bool result) {
    if (OnAfterSetData)
        OnAfterSetData(*this, userValue, convertedValue, writtenValue(), result);
}

void TValueEditEx1::BoundsChanged(const QRect& before) {
    NumberValueEdit::BoundsChanged(before);
    // Before loading this call has no effect and only the next one does, so the caption follows
    // the field even then.
    ApplySkinStyle();
    SetLabelPosition(labelPosition_);
}

void TValueEditEx1::ParentChanged() {
    NumberValueEdit::ParentChanged();
    // Done apart from the layout, which would leave the caption untouched while the field is not
    // loaded.
    showSatellite(label_, Visible() && useLabel_);
    ApplySkinStyle();
}

void TValueEditEx1::EnabledChanged(bool enabled) {
    NumberValueEdit::EnabledChanged(enabled);
    if (label_)
        label_->setEnabled(enabled);
}

}  // namespace controls
