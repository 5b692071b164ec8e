/*
 * Keeps a copy of the picture and paints it unscaled; while it is empty nothing is painted, and
 * mouse events pass to what lies beneath.
 */
#include "controls/skin/SkinPicture.h"

#include <QPainter>

namespace controls {

SkinPicture::SkinPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SkinPicture::SetPicture(const TPicture& picture) {
    picture_ = picture;
    update();
}

void SkinPicture::paintEvent(QPaintEvent*) {
    if (picture_.Empty())
        return;
    QPainter painter(this);
    picture_.Draw(painter, QPoint(0, 0));
}

}  // namespace controls
