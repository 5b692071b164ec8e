#include "controls/base/ChildLabel.h"

#include <QLabel>

#include "controls/base/ControlCore.h"
#include "controls/base/FocusMoves.h"

namespace controls {

namespace {

// A label is the one kind of owner that cannot take the focus a click on its caption gives.
bool isWindowed(const QWidget& owner) {
    return !qobject_cast<const QLabel*>(&owner);
}

// Any other widget as owner: the label stands on its parent from now on and goes with it.
void stayBesidePlainOwner(QWidget& label, QWidget& owner) {
    if (QWidget* parent = owner.parentWidget()) {
        label.setParent(parent);
        label.stackUnder(&owner);
        label.show();
    } else {
        label.hide();
    }
    QObject::connect(&owner, &QObject::destroyed, &label, &QObject::deleteLater);
}

}  // namespace

TChildLabel::TChildLabel(QWidget* owner) : AutoSizeLabel(owner), owner_(owner) {
    setObjectName(QStringLiteral("ChildLabel"));
    if (owner) {
        if (auto* core = dynamic_cast<ControlCore*>(owner)) {
            core->addSubObject(*this);
            core->addSatellite(*this, SatelliteStacking::BeneathOwner);
        } else {
            stayBesidePlainOwner(*this, *owner);
        }
        SetCaption(owner->objectName());
        if (isWindowed(*owner))
            SetFocusControl(owner);
    }
    placing_ = true;
}

void TChildLabel::SetLabelPosition(TLabelPosition position) {
    if (!owner_)
        return;
    position_ = position;
    place();
}

void TChildLabel::SetLabelSpacing(int pixels) {
    spacing_ = pixels;
    SetLabelPosition(position_);
}

void TChildLabel::SetAlignment(TAlignment alignment) {
    AutoSizeLabel::SetAlignment(alignment);
    SetLabelPosition(position_);
}

void TChildLabel::Update() {
    update();
    AdjustBounds();
}

void TChildLabel::AdjustBounds() {
    AutoSizeLabel::AdjustBounds();
    if (placing_)
        SetLabelPosition(position_);
}

// Divisions by two truncate toward zero, as the class library's did.
void TChildLabel::place() {
    const QRect o = owner_->geometry();
    const int w = width();
    const int h = height();
    int x = o.left();
    int y = o.top();
    switch (position_) {
        case lpAbove:
        case lpBelow:
            y = position_ == lpAbove ? o.top() - h - spacing_ : o.top() + o.height() + spacing_;
            if (Alignment() == taRightJustify)
                x = o.left() + (o.width() - w);
            else if (Alignment() == taCenter)
                x = o.left() + (o.width() - w) / 2;
            break;
        case lpLeft:
        case lpRight: {
            // Left-justified, the label's left edge (not its right one) lies at the spacing.
            const int edge =
                position_ == lpLeft ? o.left() - spacing_ : o.left() + o.width() + spacing_;
            y = o.top() + (o.height() - h) / 2;
            x = Alignment() == taRightJustify ? edge - w
                : Alignment() == taCenter     ? edge - w / 2
                                              : edge;
            break;
        }
    }
    setGeometry(x, y, w, h);
}

void TChildLabel::Click() {
    const QPointer<TChildLabel> alive(this);
    AutoSizeLabel::Click();
    if (!alive)
        return;
    if (QWidget* target = FocusControl(); CanFocus(target))
        target->setFocus(Qt::MouseFocusReason);
}

TChildLabel* childLabelOf(const QWidget& owner) {
    // A plain owner's label stands on the owner's parent, a base control's among its satellites
    // there too.
    const QWidget* parent = owner.parentWidget();
    if (!parent)
        return nullptr;
    for (auto* label : parent->findChildren<TChildLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->owner() == &owner)
            return label;
    }
    return nullptr;
}

}  // namespace controls
