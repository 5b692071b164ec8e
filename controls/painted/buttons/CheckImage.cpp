/*
 * Draws a check box as the picture of its state and adds an outline for hover or focus. The
 * setters and the enter and leave handlers store their change and request a repaint, while
 * paintEvent chooses the picture afresh each time.
 */
#include "controls/painted/buttons/CheckImage.h"

#include <QPainter>

#include "controls/painted/Colors.h"
#include "platform/Colour.h"

namespace controls {

TCheckImage::TCheckImage(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QCheckBox::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

void TCheckImage::SetPictureChecked(const TPicture& picture) {
    pictureChecked_ = picture;
    update();
}

void TCheckImage::SetPictureNotChecked(const TPicture& picture) {
    pictureNotChecked_ = picture;
    update();
}

const TPicture& TCheckImage::face() const {
    return checkState() == Qt::Checked ? pictureChecked_ : pictureNotChecked_;
}

void TCheckImage::paintEvent(QPaintEvent* event) {
    const TPicture& picture = face();
    if (picture.Empty()) {
        // The base class opens its own painter on this widget, so this path must leave before one
        // is created here.
        QCheckBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    picture.Draw(painter, rect());
    if (!mouseInside_ && !hasFocus())
        return;
    // A 1-pixel pen centred on whole pixels keeps the outline inside (0, 0, W, H).
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fromTColor(platform::kAccentColour), 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The integer division comes first: a box 50 wide and 40 high gets radii of 4.0 and 3.0.
    painter.drawRoundedRect(outline, (width() / 6) / 2.0, (height() / 6) / 2.0);
}

void TCheckImage::enterEvent(QEnterEvent* event) {
    QCheckBox::enterEvent(event);
    mouseInside_ = true;
    update();
}

void TCheckImage::leaveEvent(QEvent* event) {
    QCheckBox::leaveEvent(event);
    mouseInside_ = false;
    update();
}

}  // namespace controls
