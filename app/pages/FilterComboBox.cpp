/*
 * Draws a combo box whose text can be blanked while its current item stays selected. One flag
 * carries that state: blankText sets it, an index change or setItemIndex clears it, and shownText
 * and paintEvent read it.
 */
#include "app/pages/FilterComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace app::pages {

FilterComboBox::FilterComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        blank_ = false;
        update();
    });
}

void FilterComboBox::blankText() {
    blank_ = true;
    update();
}

void FilterComboBox::setItemIndex(int index) {
    setCurrentIndex(index);
    // Qt emits currentIndexChanged only when the index really changes, so setting the same index
    // again has to clear the flag here.
    blank_ = false;
    update();
}

QString FilterComboBox::shownText() const {
    return blank_ ? QString() : currentText();
}

void FilterComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (blank_) {
        // Only this paint's style option is emptied; currentIndex and currentText keep the item.
        option.currentText.clear();
        option.currentIcon = QIcon();
    }
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace app::pages
