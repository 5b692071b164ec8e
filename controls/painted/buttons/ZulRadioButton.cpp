/*
 * Toggles a radio button on mouse press and paints it through its picture face or, failing that,
 * as QRadioButton does. A state change reaches checkedChanged through the toggled signal, and
 * checking then clears the siblings before OnClick runs. pictureOnly_ carries the area of a
 * picture-only repaint from toggleByClick to the next paintEvent, which uses it up.
 */
#include "controls/painted/buttons/ZulRadioButton.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

namespace controls {

TZulRadioButton::TZulRadioButton(QWidget* parent) : QRadioButton(parent) {
    // The button unchecks its siblings itself, so that a click can also uncheck it.
    setAutoExclusive(false);
    setAttribute(Qt::WA_Hover, false);
    // Tied to toggled rather than to the mouse, so setChecked(true) from code on an unchecked
    // button also clears siblings and fires OnClick.
    connect(this, &QAbstractButton::toggled, this, &TZulRadioButton::checkedChanged);
}

void TZulRadioButton::SetPictureChecked(const TPicture& picture) {
    face_.PictureChecked = picture;
    update();
}

void TZulRadioButton::SetPictureNotChecked(const TPicture& picture) {
    face_.PictureNotChecked = picture;
    update();
}

void TZulRadioButton::SetTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void TZulRadioButton::SetAutoThemeAdjust(bool adjust) {
    autoAdjustTheme_ = adjust;
    if (adjust)
        disablePartialDraw_ = IsThemeClassic();
}

void TZulRadioButton::checkedChanged(bool checked) {
    // Siblings unchecked below land here with false and stop, so they neither clear others nor
    // fire their own OnClick.
    if (!checked)
        return;
    if (QWidget* parent = parentWidget()) {
        for (auto* sibling : parent->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (sibling != this)
                sibling->setChecked(false);
    }
    if (OnClick)
        OnClick();
}

void TZulRadioButton::toggleByClick() {
    if (!face_.replacesSystemFace(*this, transparent_) || disablePartialDraw_) {
        setChecked(!isChecked());
        update();
        return;
    }
    pictureOnly_ = face_.togglePictureOnly(*this, [this] { setChecked(!isChecked()); });
    update(pictureOnly_);
}

void TZulRadioButton::nextCheckState() {
    // Checks and never unchecks; only the mouse path, which bypasses this method, can toggle a
    // checked button off.
    setChecked(true);
}

void TZulRadioButton::paintEvent(QPaintEvent* event) {
    // Another request merged into this paint needs the caption as well.
    const QRect pictureOnly = std::exchange(pictureOnly_, QRect());
    if (!face_.replacesSystemFace(*this, transparent_)) {
        QRadioButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // An empty saved area contains no rectangle, so an ordinary paint draws the caption too.
    face_.paint(painter, *this, !pictureOnly.contains(event->rect()));
}

void TZulRadioButton::changeEvent(QEvent* event) {
    QRadioButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // The caption must be redrawn as well, so a pending picture-only area is dropped.
        pictureOnly_ = QRect();
        update();
    }
}

bool TZulRadioButton::event(QEvent* event) {
    // A caption mnemonic checks at once, without Qt's delayed animated click.
    if (event->type() == QEvent::Shortcut) {
        setFocus(Qt::ShortcutFocusReason);
        setChecked(true);
        return true;
    }
    return QRadioButton::event(event);
}

void TZulRadioButton::mousePressEvent(QMouseEvent* event) {
    // QRadioButton never sees the press, so Qt adds no click of its own at release.
    event->accept();
    if (event->button() == Qt::LeftButton)
        toggleByClick();
}

void TZulRadioButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Two quick clicks thus toggle twice and end in the starting state.
    mousePressEvent(event);
}

void TZulRadioButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TZulRadioButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

}  // namespace controls
