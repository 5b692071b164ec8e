/*
 * Keeps the text and drawing mode of the four panels and paints them. Setting a text or a mode
 * only requests a repaint; the drawing happens in paintEvent, which hands owner-drawn panels to
 * the callback. Painting and updating take their places from the same rectangle calculation, so
 * they stay in step.
 */
#include "app/main/StatusBarPanels.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace app {

namespace {

constexpr int kConnectionPanelWidth = 170;
// The identity line of a module is up to 45 characters long.
constexpr int kIdentityLineCharacters = 45;
constexpr int kConfigurationPanelWidth = 300;
constexpr int kFrame = 2;

}  // namespace

TStatusBarPanels::TStatusBarPanels(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
}

// An unchanged text causes no repaint, so it may be set repeatedly at little cost. An index
// outside 0 to 3 throws from at().
void TStatusBarPanels::SetPanelText(int index, const QString& text) {
    QString& shown = panels_.at(index).text;
    if (shown == text)
        return;
    shown = text;
    // PanelRect leaves out the frame, so it is added back to repaint the whole panel.
    update(PanelRect(index).adjusted(-kFrame, -kFrame, kFrame, kFrame));
}

void TStatusBarPanels::SetPanelOwnerDrawn(int index, bool ownerDrawn) {
    panels_.at(index).ownerDrawn = ownerDrawn;
    update();
}

int TStatusBarPanels::panelWidth(int index) const {
    switch (index) {
        case 0:
            return kConnectionPanelWidth;
        case 1:
            // Follows the widget's font, so panels 2 and 3 move when the font changes.
            return fontMetrics().averageCharWidth() * kIdentityLineCharacters + 2 * kFrame + 8;
        case 2:
            return kConfigurationPanelWidth;
        default:
            // The last panel has no width of its own; PanelRect gives it the remainder.
            return 0;
    }
}

// Panel 0 covers 170 by 30 pixels and yields a rectangle at (2, 2) of 166 by 26.
QRect TStatusBarPanels::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += panelWidth(i);
    const int width =
        index == kPanelCount - 1 ? std::max(0, this->width() - left) : panelWidth(index);
    return QRect(left, 0, width, height()).adjusted(kFrame, kFrame, -kFrame, -kFrame);
}

void TStatusBarPanels::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (int index = 0; index < kPanelCount; ++index) {
        const QRect inner = PanelRect(index);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = inner.adjusted(-kFrame, -kFrame, kFrame, kFrame);
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        if (panels_[index].ownerDrawn) {
            // Calling an empty std::function would throw; without a callback the panel shows only
            // its frame.
            if (OnDrawPanel) {
                // Keeps the callback's font, pen and clipping from reaching the panels painted
                // after it.
                painter.save();
                painter.setClipRect(inner);
                OnDrawPanel(painter, index, inner);
                painter.restore();
            }
            continue;
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(inner.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         panels_[index].text);
    }
}

}  // namespace app
