#include "controls/skin/SkinShape.h"

#include <QPainter>
#include <algorithm>

#include "controls/painted/Colors.h"

namespace controls {

SkinShape::SkinShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SkinShape::SetPenWidth(int width) {
    width = std::max(width, 0);
    if (width == penWidth_)
        return;
    penWidth_ = width;
    update();
}

void SkinShape::paintEvent(QPaintEvent*) {
    const QColor accent = fromTColor(platform::kAccentColour);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(accent);
    // The pen is centred on the outline: inset by half its width, it stays inside the widget.
    QRectF outline = QRectF(rect());
    if (penWidth_ > 0) {
        painter.setPen(QPen(accent, penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const qreal half = penWidth_ / 2.0;
        outline.adjust(half, half, -half, -half);
    } else {
        painter.setPen(Qt::NoPen);
    }
    // Corners an eighth of the shorter side, as the rounded-rectangle shape draws them.
    const qreal radius = std::min(width(), height()) / 8.0;
    painter.drawRoundedRect(outline, radius, radius);
}

}  // namespace controls
