/*
 * Turns the bound datum into the label's text in two separate steps. A notice first stores what
 * the datum holds: a flag or a limited number for a packet field, decoded characters for a vector.
 * UpdateLabelState then composes the caption from the stored values and the current style. Most
 * setters run only the second step, so a change of format, text or unit shows at once without
 * reading the datum's value into the store again.
 */
#include "controls/bound/ZulLabel.h"

#include <QPalette>
#include <cmath>
#include <vector>

#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/text/NumberText.h"
#include "platform/text/Windows1252Text.h"

namespace controls {

namespace {

// Limits of 0 and 0 count as none set; a range such as -5 to 0 does limit.
bool hasLimits(const TZulSerialData& datum) {
    return !datum.DisableLimits() && !(datum.ValueMin() == 0 && datum.ValueMax() == 0);
}

bool isValueStyle(TLabelStyle style) {
    return style == lsValue || style == lsLabeledValue;
}

bool isFlagStyle(TLabelStyle style) {
    return style == lsFlag || style == lsLabeledFlag;
}

}  // namespace

TZulLabel::TZulLabel(QWidget* parent) : ControlBase<AutoSizeLabel>(parent), value_(*this) {
    childLabel_ = new TChildLabel(this);
    childLabel_->Update();
    resizer_ = new TResizer(*this);
    UpdateLabelState();
}

// Null passes the test and reaches the binding, unlike a datum of another kind.
void TZulLabel::SetNumber(TZulSerialData* value) {
    if (value && value->DataKind() != TZulSerialData::dkVector &&
        value->DataKind() != TZulSerialData::dkPacket)
        return;
    value_.set(value);
}

// In flag styles a notice stores only the state, in the others only the number. After a switch
// between them the label shows what was last stored for the new style until the next notice.
void TZulLabel::SetLabelStyle(TLabelStyle style) {
    style_ = style;
    if (style == lsValue || style == lsFlag) {
        if (childLabel_)
            removeSatellite(*childLabel_);
    } else if (!childLabel_) {
        childLabel_ = new TChildLabel(this);
        childLabel_->Update();
    }
    UpdateLabelState();
}

void TZulLabel::SetDataFormat(const QString& format) {
    dataFormat_ = format;
    UpdateLabelState();
}

void TZulLabel::SetStatusText(int index, const QString& text) {
    if (index == 1)
        onText_ = text;
    else if (index == 2)
        offText_ = text;
    UpdateLabelState();
}

void TZulLabel::SetStatusColor(int index, TColor colour) {
    if (index == 1)
        onColor_ = colour;
    else if (index == 2)
        offColor_ = colour;
    UpdateLabelState();
}

// Shows in the flag styles; there the next notice of a bound packet field overwrites it.
void TZulLabel::SetState(bool state) {
    state_ = state;
    UpdateLabelState();
}

void TZulLabel::SetMeasureUnitUser(TEnumMeasureUnit unit) {
    measureUnitUser_ = unit;
    UpdateLabelState();
}

void TZulLabel::SetUseUnitLabel(bool use) {
    useUnitLabel_ = use;
    UpdateLabelState();
}

void TZulLabel::SetUnitLabel(const QString& text) {
    unitLabel_ = text;
    UpdateLabelState();
}

void TZulLabel::WMDataChanged(const TZulSerialData*) {
    if (!value_)
        return;
    // SetNumber admits only these two kinds, so whatever is not a packet field is a vector.
    if (value_->DataKind() == TZulSerialData::dkPacket)
        takePacketValue();
    else
        takeVectorText();
    UpdateLabelState();
}

void TZulLabel::takePacketValue() {
    auto* field = qobject_cast<TZulPacketData*>(value_.get());
    if (!field)
        return;
    const bool limited = hasLimits(*field);
    if (isFlagStyle(style_)) {
        state_ = field->GetInt() != 0;
        // The limits apply to the flag as 0 or 1, not to the field's own number. With limits 0 to
        // 100 a field of 200 counts as 1 and stays on; with limits 1 to 5 a field of 0 is raised
        // to 1 and shows as on.
        const double asNumber = state_ ? 1 : 0;
        if (limited && asNumber > field->ValueMax())
            state_ = field->ValueMax() != 0;
        else if (limited && asNumber < field->ValueMin())
            state_ = field->ValueMin() != 0;
        return;
    }
    // Limited in the datum's own unit, before valueText converts: with limits 0 to 100, 130 is
    // stored as 100.
    lastValue_ = field->GetDouble();
    if (limited && lastValue_ > field->ValueMax())
        lastValue_ = field->ValueMax();
    else if (limited && lastValue_ < field->ValueMin())
        lastValue_ = field->ValueMin();
}

void TZulLabel::takeVectorText() {
    auto* vector = qobject_cast<TZulVector*>(value_.get());
    if (!vector)
        return;
    const int count = std::max(0, vector->ArrayDimension());
    // One zero byte more than elements, so that the text always ends.
    std::vector<char> bytes(std::size_t(count) + 1, 0);
    for (int i = 0; i < count; ++i) {
        double element = 0;
        // Rounded to the nearest whole number, then cut to its low byte: 64.6 becomes 65, and so
        // does 321. An element that cannot be read stays zero.
        if (vector->GetData(element, i))
            bytes[std::size_t(i)] = char(platform::truncToInt32(element + 0.5) & 0xFF);
    }
    // Built from a bare pointer, the view ends at the first zero byte, so a zero or unread element
    // cuts off everything after it.
    vectorText_ = platform::decodeWindows1252(QByteArrayView(bytes.data()));
}

QString TZulLabel::valueText() const {
    auto* field = qobject_cast<TZulPacketData*>(value_.get());
    // The fixed text comes back alone, without conversion or unit label. The comparison uses the
    // raw value, so limits and measure units have no part in it.
    if (forceFixed_ || (fixedEnable_ && field && field->Raw() == fixedEcuValue_))
        return fixedText_;
    const double shown =
        MeasureUnitEnable ? ConvertMeasureUnit(MeasureUnitSystem, measureUnitUser_, lastValue_, 0)
                          : lastValue_;
    QString text = dataFormat_.isEmpty() ? platform::floatToText(shown)
                                         : platform::formatFloat(dataFormat_, shown);
    if (useUnitLabel_)
        text += u' ' + unitLabel_;
    return text;
}

// The lookup compares text, so an entry matches only if it is spelled just as floatToText writes
// the number. Of duplicate entries the last one counts: with "1", "2", "1" a value of 1 takes the
// third text.
QString TZulLabel::enumText() const {
    const QString number = platform::floatToText(lastValue_);
    const qsizetype match = enumECUValues_.lastIndexOf(number);
    // The two lists may differ in length; a match without a text of its own is shown like an
    // unknown value, as the number with a question mark.
    if (match >= 0 && match < enumUserValues_.size())
        return enumUserValues_[match];
    return number + QStringLiteral(" (?)");
}

void TZulLabel::UpdateLabelState() {
    // A vector's text comes before any style, so the style matters only for a packet field or an
    // unbound label.
    if (value_ && value_->DataKind() == TZulSerialData::dkVector) {
        SetCaption(vectorText_);
    } else if (isValueStyle(style_)) {
        SetCaption(valueText());
    } else if (style_ == lsEnum) {
        SetCaption(enumText());
    } else {
        showFontColour(state_ ? onColor_ : offColor_);
        SetCaption(state_ ? onText_ : offText_);
    }
}

void TZulLabel::showFontColour(TColor colour) {
    // System colours resolve against what the label inherits: its own palette already holds the
    // last flag colour.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QPalette();
    QPalette colours = palette();
    // Set without naming a colour group, the colour holds for the disabled and inactive states as
    // well.
    colours.setColor(QPalette::WindowText, fromTColor(colour, inherited));
    // An equal palette is no change to Qt: nothing repaints.
    setPalette(colours);
}

}  // namespace controls
