/*
 * Lays out a fixed 200 by 142 panel with three mode buttons, a numeric entry and two push buttons,
 * and reports the chosen mode. It connects no signals itself: the owner reaches the children
 * through the accessors and applies the value.
 */
#include "controls/map3d/Map3DValuePanel.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "controls/entry/numeric/NumericEdit.h"

namespace controls {

namespace {

QRadioButton* radio(QWidget* parent, const char* text, int left, int top) {
    auto* button = new QRadioButton(QString::fromLatin1(text), parent);
    button->adjustSize();
    button->move(left, top);
    return button;
}

QPushButton* button(QWidget* parent, const char* text, int left) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setGeometry(left, 100, 80, 40);
    return button;
}

}  // namespace

Map3DValuePanel::Map3DValuePanel(QWidget* parent)
    : QFrame(parent),
      absolute_(radio(this, "Assoluta", 10, 10)),
      relative_(radio(this, "Relativa", 10, 30)),
      percent_(radio(this, "Percentuale", 100, 10)),
      entry_(new TNumericEdit(this)),
      ok_(button(this, "&Ok", 10)),
      cancel_(button(this, "&Annulla", 110)) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    resize(200, 142);
    absolute_->setChecked(true);
    entry_->setBounds(50, 60, 100, 24);
    entry_->SetValidation(false);
    entry_->loaded();
    // Hidden explicitly, so that showing the parent does not show the panel with it.
    hide();
}

Map3DValueMode Map3DValuePanel::Mode() const {
    if (absolute_->isChecked())
        return Map3DValueMode::Absolute;
    if (relative_->isChecked())
        return Map3DValueMode::Relative;
    // Radio buttons under one parent exclude each other and one starts checked, so if neither of
    // the others is on, this one is.
    return Map3DValueMode::Percent;
}

void Map3DValuePanel::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void Map3DValuePanel::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

}  // namespace controls
