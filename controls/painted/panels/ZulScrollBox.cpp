/*
 * Sets both scroll bars to steps of 10 and controls which layer paints the background. The
 * viewport fills itself unless the box is transparent; the content widget is kept from doing so,
 * and what lies behind it shows through.
 */
#include "controls/painted/panels/ZulScrollBox.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QScrollBar>

namespace controls {

TZulScrollBox::TZulScrollBox(QWidget* parent) : QScrollArea(parent) {
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setSingleStep(kStep);
        stepPagesByTen(*bar);
    }
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->installEventFilter(this);
    applyFill();
}

void TZulScrollBox::stepPagesByTen(QScrollBar& bar) {
    // With the value at 50 and a page of 200, the slider position is 250 when the signal arrives;
    // it is put back to 60, and the bar takes its value from that position afterwards.
    connect(&bar, &QAbstractSlider::actionTriggered, this, [&bar](int action) {
        // The slider position already holds the page's move; the value is still the old one.
        if (action == QAbstractSlider::SliderPageStepAdd)
            bar.setSliderPosition(bar.value() + kStep);
        else if (action == QAbstractSlider::SliderPageStepSub)
            bar.setSliderPosition(bar.value() - kStep);
    });
}

void TZulScrollBox::SetTransparent(bool transparent) {
    if (transparent == transparent_)
        return;
    transparent_ = transparent;
    applyFill();
    viewport()->update();
}

void TZulScrollBox::applyFill() {
    viewport()->setAutoFillBackground(!transparent_);
    if (QWidget* content = widget())
        content->setAutoFillBackground(false);
}

bool TZulScrollBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() && event->type() == QEvent::ChildPolished)
        applyFill();
    return QScrollArea::eventFilter(watched, event);
}

void TZulScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    viewport()->update();
}

}  // namespace controls
