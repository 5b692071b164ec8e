/*
 * Shows a number as text while keeping a numeric copy in `stored_`, with the limits and step
 * applied by the shared numeric rules. Typed characters pass a filter first; Enter and leaving the
 * field bring text and `stored_` back together, and Escape restores the text from `stored_`. A
 * caption label stands beside the field and is placed again when the field's bounds, the label's
 * size, the side or the spacing change. Apart from the number, an unlocked field can be dragged:
 * hover() picks a zone, a press starts the drag, drag() changes the bounds and the release clears
 * it all.
 */
#include "controls/entry/numeric/ZulLabeledEdit.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "controls/base/FocusMoves.h"
#include "controls/entry/ClipboardKeys.h"
#include "controls/entry/ClipboardMouse.h"
#include "controls/entry/numeric/TypedIntoField.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"

namespace controls {

namespace {

namespace rules = numeric_rules::labeled;

// The mover's zones: none (or a corner), the four edges, and a move.
enum Zone { kNoZone = 0, kTop = 1, kBottom = 2, kLeft = 3, kRight = 4, kMove = 9 };
constexpr int kMoveGrid = 10;

platform::FormatSettings format() {
    return platform::FormatSettings::current();
}

}  // namespace

TZulLabeledEdit::TZulLabeledEdit(QWidget* parent)
    : ControlBase(parent), SkinMembers(*this, asShapeFixedWidth) {
    // What is typed, pasted by the mouse or dropped goes through the key filter, or nowhere.
    new ClipboardMouse(*this, *this);
    label_ = new AutoSizeLabel(this);
    label_->setObjectName(QStringLiteral("SubLabel"));
    label_->SetCaption(objectName());
    label_->SetFocusControl(this);
    addSatellite(*label_, SatelliteStacking::BeneathOwner);
    // A caption that sizes the label anew, set here or by hand, stands where the side asks.
    label_->installEventFilter(this);
    // Matches the initial `stored_` of 0, so text and number agree from the start.
    setText(QStringLiteral("0"));
    placeLabel();
    // Fields are named after they are built: the caption follows the name.
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString& name) { renamed(name); });
}

void TZulLabeledEdit::renamed(const QString& name) {
    if (label_) {
        // `name_` must still hold the previous name here, as that is what the caption is compared
        // with; it is updated last. A caption set by hand to something else is kept.
        const QString caption = label_->Caption();
        if (caption.isEmpty() || caption.compare(name_, Qt::CaseInsensitive) == 0)
            label_->SetCaption(name);
    }
    name_ = name;
}

double TZulLabeledEdit::GetLimit(int index) const {
    if (index == kMaxLimit)
        return limits_.maxValue;
    // An index that is neither limit reads as 0.
    return index == kMinLimit ? limits_.minValue : 0;
}

void TZulLabeledEdit::SetLimit(int index, double limit) {
    if (index == kMaxLimit && rules::acceptsMaxValue(limit, limits_))
        limits_.maxValue = limit;
    else if (index == kMinLimit && rules::acceptsMinValue(limit, limits_))
        limits_.minValue = limit;
}

double TZulLabeledEdit::GetDouble() const {
    return rules::textValue(text(), stored_, limits_, format());
}

void TZulLabeledEdit::SetDouble(double value) {
    // When the rules settle on no value, both the text and `stored_` stay as they were.
    if (const auto settled = rules::settledValue(value, limits_))
        showValue(*settled);
}

void TZulLabeledEdit::showValue(double value) {
    // `stored_` takes the value as given, while the text shows it as formatted.
    stored_ = value;
    setText(platform::floatToText(value, format()));
}

int TZulLabeledEdit::GetInt() {
    // The number is read before the rewrites, so the caller gets what the text said even when
    // SetInt() has since changed both text and `stored_`. With no rewrites the text is left alone.
    const int r = rules::textInt(text(), stored_);
    for (const int n : rules::intRewrites(r, limits_))
        SetInt(n);
    return r;
}

void TZulLabeledEdit::SetInt(int value) {
    const rules::IntOutcome outcome = rules::intOutcome(value, limits_, format());
    stored_ = outcome.stored;
    setText(outcome.text);
}

void TZulLabeledEdit::SetLabelPosition(TLabelPosition position) {
    labelPosition_ = position;
    placeLabel();
}

void TZulLabeledEdit::SetLabelSpacing(int pixels) {
    labelSpacing_ = pixels;
    placeLabel();
}

// Divisions by two truncate toward zero.
void TZulLabeledEdit::placeLabel() {
    // `label_` is a QPointer and turns null once the label is destroyed, while bounds changes may
    // still arrive.
    if (!label_)
        return;
    const QRect f = geometry();
    const int w = label_->width();
    const int h = label_->height();
    const int s = labelSpacing_;
    switch (labelPosition_) {
        case lpAbove:
            label_->move(f.x(), f.y() - h - s);
            break;
        case lpBelow:
            label_->move(f.x(), f.y() + f.height() + s);
            break;
        case lpLeft:
            // A label taller than the field sticks out on both sides: field 20, label 25 gives -5
            // / 2 = -2, so it starts 2 pixels above the field.
            label_->move(f.x() - w - s, f.y() + (f.height() - h) / 2);
            break;
        case lpRight:
            label_->move(f.x() + f.width() + s, f.y() + (f.height() - h) / 2);
            break;
    }
}

bool TZulLabeledEdit::eventFilter(QObject* watched, QEvent* event) {
    // The type first: a label being destroyed is no AutoSizeLabel any more.
    if (event->type() == QEvent::Resize && watched == label_)
        placeLabel();
    // The event is passed on in any case. placeLabel() moves the label without resizing it, so it
    // does not set off this filter again.
    return ControlBase::eventFilter(watched, event);
}

void TZulLabeledEdit::BoundsChanged(const QRect& before) {
    ControlBase::BoundsChanged(before);
    skinSet().boundsChanged();
    placeLabel();
}

void TZulLabeledEdit::EnabledChanged(bool enabled) {
    ControlBase::EnabledChanged(enabled);
    if (label_)
        label_->setEnabled(enabled);
}

void TZulLabeledEdit::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
        case Qt::Key_Escape:
            // Drops what was typed since `stored_` was last set and selects the text, so that the
            // next key replaces it.
            SetDouble(stored_);
            selectAll();
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            MoveFocusInTabOrder(key == Qt::Key_Down);
            // A zero key tells the base handler and the clipboard check below that the arrow has
            // been used.
            key = 0;
            break;
        default:
            break;
    }
    ControlBase::KeyDown(key, modifiers);
    dropClipboardShortcut(key, modifiers);
}

void TZulLabeledEdit::KeyPress(QChar& key) {
    if (key == QChar(numeric_rules::kEnter)) {
        // GetDouble() is called twice on purpose: the first call reads the entry, the second reads
        // the text just formatted from it, so `stored_` ends up equal to what is shown. The
        // handler in the base gets the key before the focus moves on.
        setText(platform::floatToText(GetDouble(), format()));
        stored_ = GetDouble();
        ControlBase::KeyPress(key);
        MoveFocusInTabOrder(true);
        return;
    }
    // A character the filter refuses comes back null and goes no further.
    key = filterTypedIntoField(*this, key, limits_);
    if (!key.isNull())
        ControlBase::KeyPress(key);
}

void TZulLabeledEdit::DoEnter() {
    // The text may have been set without touching `stored_`, so a finite number in it is taken
    // over first. Text that does not parse leaves `stored_` alone, and SetDouble() then writes the
    // stored number back over it.
    if (const auto typed = platform::textToFloat(text(), format()); typed && std::isfinite(*typed))
        stored_ = *typed;
    SetDouble(stored_);
    ControlBase::DoEnter();
}

void TZulLabeledEdit::DoExit() {
    // With validation on, leaving without Enter discards the entry in favour of `stored_`; with it
    // off, the entry is read and kept.
    if (validation_)
        SetDouble(stored_);
    else
        showValue(GetDouble());
    ControlBase::DoExit();
}

// --- The mover

void TZulLabeledEdit::SetResizingDistance(int pixels) {
    // For a field 96 by 24, 23 is accepted and 24 refused.
    if (pixels < 0 || pixels >= std::min(width(), height()))
        return;
    resizingBorder_ = pixels;
}

void TZulLabeledEdit::SetLockControl(bool lock) {
    dragging_ = false;
    locked_ = lock;
    setCursor(Qt::IBeamCursor);
}

void TZulLabeledEdit::hover(QPoint at) {
    // With a border of 8 and a width of 100, x from 0 to 7 is the left edge and x from 93 up the
    // right one.
    const int d = resizingBorder_;
    const bool nearLeft = at.x() < d;
    const bool nearRight = at.x() > width() - d;
    const bool nearTop = at.y() < d;
    const bool nearBottom = at.y() > height() - d;
    Qt::CursorShape shape = Qt::IBeamCursor;
    zone_ = kNoZone;
    // With raCorner set, a corner gets no zone. Without it, a corner falls through to the
    // horizontal edge first, then to the vertical one.
    if ((resizingMode_ & raCorner) && (nearLeft || nearRight) && (nearTop || nearBottom)) {
        shape = Qt::IBeamCursor;
    } else if ((resizingMode_ & raHorizontal) && (nearLeft || nearRight)) {
        zone_ = nearLeft ? kLeft : kRight;
        shape = Qt::SizeHorCursor;
    } else if ((resizingMode_ & raVertical) && (nearTop || nearBottom)) {
        zone_ = nearTop ? kTop : kBottom;
        shape = Qt::SizeVerCursor;
    } else if (resizingMode_ & raMove) {
        // The zone stays kNoZone here; mousePressEvent() turns that into kMove.
        shape = Qt::SizeAllCursor;
    }
    setCursor(shape);
}

void TZulLabeledEdit::drag(QPoint at) {
    // `at` and `start_` are relative to the field. Dragging the top, the left or the whole field
    // moves its origin along with the mouse, so `start_` stays put. At the bottom and right the
    // origin stands still, so `start_` must follow the mouse or the same distance would be added
    // again on the next move: pressed at 95 and moved to 98, a width of 100 becomes 103 and
    // `start_` 98.
    const QRect f = geometry();
    switch (zone_) {
        case kTop:
            setBounds(f.x(), f.y() + at.y() - start_.y(), f.width(),
                      f.height() + start_.y() - at.y());
            break;
        case kBottom:
            setBounds(f.x(), f.y(), f.width(), f.height() + at.y() - start_.y());
            start_.setY(at.y());
            break;
        case kLeft:
            setBounds(f.x() + at.x() - start_.x(), f.y(), f.width() + start_.x() - at.x(),
                      f.height());
            break;
        case kRight:
            setBounds(f.x(), f.y(), f.width() + at.x() - start_.x(), f.height());
            start_.setX(at.x());
            break;
        case kMove: {
            // Rounds down to the grid, 47 to 40, and holds negative positions at 0.
            const auto onGrid = [](int v) { return v < 0 ? 0 : v - v % kMoveGrid; };
            setBounds(onGrid(f.x() + at.x() - start_.x()), onGrid(f.y() + at.y() - start_.y()),
                      f.width(), f.height());
            break;
        }
        default:
            break;
    }
}

void TZulLabeledEdit::mousePressEvent(QMouseEvent* event) {
    // Every drag needs raMove, one from an edge as well. The zone is the one the last hover()
    // left.
    if (!locked_ && event->button() == Qt::LeftButton && (resizingMode_ & raMove)) {
        start_ = event->position().toPoint();
        dragging_ = true;
        if (zone_ == kNoZone) {
            zone_ = kMove;
            setCursor(Qt::SizeAllCursor);
        }
    }
    ControlBase::mousePressEvent(event);
}

void TZulLabeledEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!locked_) {
        if (dragging_)
            drag(event->position().toPoint());
        else
            hover(event->position().toPoint());
    }
    ControlBase::mouseMoveEvent(event);
}

void TZulLabeledEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Any button's release ends the drag; the next move picks a zone afresh.
    zone_ = kNoZone;
    dragging_ = false;
    setCursor(Qt::IBeamCursor);
    ControlBase::mouseReleaseEvent(event);
}

}  // namespace controls
