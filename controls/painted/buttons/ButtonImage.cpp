/*
 * Paints a push button from pictures and a separate caption, and asks for a repaint whenever
 * something that decides its look may have changed. Setters and event handlers only store state
 * and call update(); the paint then gathers that state in CurrentFace(), lets chooseButtonFace
 * decide, and draws the face with the caption on top. Event handlers run the push button's
 * handling first, except that plain Return and Enter are turned into a click here.
 */
#include "controls/painted/buttons/ButtonImage.h"

#include <QKeyEvent>
#include <QPainter>

namespace controls {

TButtonImage::TButtonImage(QWidget* parent) : QPushButton(parent) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

void TButtonImage::SetPictureSelected(const TPicture& picture) {
    pictureSelected_ = picture;
    // The assigned copy brings the transparent flag of its source, so the button's own flag has to
    // be put back on it.
    applyTransparency();
    update();
}

void TButtonImage::SetPictureNotSelected(const TPicture& picture) {
    pictureNotSelected_ = picture;
    applyTransparency();
    update();
}

void TButtonImage::SetPictureFocused(const TPicture& picture) {
    pictureFocused_ = picture;
    applyTransparency();
    update();
}

// Changes only the face; the push button's own checked state is neither read nor set.
void TButtonImage::SetSelected(bool selected) {
    selected_ = selected;
    update();
}

void TButtonImage::SetTransparent(bool transparent) {
    transparent_ = transparent;
    applyTransparency();
    update();
}

void TButtonImage::SetCaptionLeft(int left) {
    captionLeft_ = left;
    update();
}

void TButtonImage::SetCaptionTop(int top) {
    captionTop_ = top;
    update();
}

void TButtonImage::SetCaptionCenter(bool center) {
    captionCenter_ = center;
    update();
}

void TButtonImage::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TButtonImage::SetWordWrap(bool wordWrap) {
    wordWrap_ = wordWrap;
    update();
}

void TButtonImage::SetBackColor(TColor colour) {
    backColor_ = colour;
    update();
}

void TButtonImage::SetAlphaBlend(bool alphaBlend) {
    alphaBlend_ = alphaBlend;
    update();
}

void TButtonImage::SetAlphaBlendValue(int value) {
    alphaBlendValue_ = value;
    update();
}

// Works from the live state, so callers get the face for this moment even if the repaint is still
// pending.
ButtonFace TButtonImage::CurrentFace() const {
    ButtonFaceState state;
    state.enabled = isEnabled();
    state.selected = selected_;
    state.mouseInside = mouseInside_;
    state.focused = hasFocus();
    state.focusWithKey = focusWithKey_;
    state.hasSelected = pictureSelected_.HasGraphic();
    state.hasFocused = pictureFocused_.HasGraphic();
    state.hasNotSelected = pictureNotSelected_.HasGraphic();
    return chooseButtonFace(state);
}

const TPicture& TButtonImage::faceOf(ButtonFace face) const {
    // Static because the function returns a reference, which must outlive the call.
    static const TPicture kNoFace;
    switch (face) {
        case ButtonFace::Selected:
            return pictureSelected_;
        case ButtonFace::Focused:
            return pictureFocused_;
        case ButtonFace::NotSelected:
            return pictureNotSelected_;
        case ButtonFace::None:
            break;
    }
    return kNoFace;
}

// The flag lives on the graphics, as the faces are drawn with it; keeping it in step here spares
// the paint from changing its pictures.
void TButtonImage::applyTransparency() {
    pictureSelected_.SetTransparent(transparent_);
    pictureNotSelected_.SetTransparent(transparent_);
    pictureFocused_.SetTransparent(transparent_);
}

void TButtonImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transparent_)
        painter.fillRect(rect(), fromTColor(backColor_, palette()));

    const TPicture& face = faceOf(CurrentFace());
    if (!face.Empty()) {
        // Only the low byte of the blend value counts: 255 is opaque, 256 wraps to 0 and draws
        // nothing visible, and 300 draws at 44.
        if (alphaBlend_ && face.GraphicKind() == TPicture::Kind::Bitmap)
            face.Draw(painter, rect(), alphaBlendValue_ & 0xFF);
        else
            face.Draw(painter, rect());
    } else {
        painter.setPen(fromTColor(clBtnShadow, palette()));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's size, so a 100 by 30 button
        // needs a 99 by 29 rectangle to keep its right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    drawCaption(painter);
}

// Like the platform's text drawing without a single-line flag: the first line starts at
// CaptionTop whatever the height, and nothing is cut at the box.
void TButtonImage::drawCaption(QPainter& painter) const {
    // The box runs from the caption's offset to the button's far edges, so centring is within what
    // remains: with CaptionLeft 10 on a button 100 wide, the text centres on 55, not 50.
    const QRect box(captionLeft_, captionTop_, width() - captionLeft_, height() - captionTop_);
    int flags = Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextDontClip;
    flags |= captionCenter_ ? Qt::AlignHCenter : Qt::AlignLeft;
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText)
                               : fromTColor(clBtnShadow, palette()));
    painter.drawText(box, flags, caption_);
}

void TButtonImage::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    // The flag is set before OnMouseEnter runs, so a handler that asks for CurrentFace() already
    // sees the mouse inside.
    mouseInside_ = true;
    update();
    if (OnMouseEnter)
        OnMouseEnter();
}

void TButtonImage::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    mouseInside_ = false;
    update();
    if (OnMouseLeave)
        OnMouseLeave();
}

void TButtonImage::mousePressEvent(QMouseEvent* event) {
    QPushButton::mousePressEvent(event);
    update();
}

// The base call emits clicked, so OnClick has run by the time this repaint is requested.
void TButtonImage::mouseReleaseEvent(QMouseEvent* event) {
    QPushButton::mouseReleaseEvent(event);
    update();
}

// Outside dialogs a push button clicks only on Space; users expect Return and Enter to work on
// a focused button everywhere.
void TButtonImage::keyPressEvent(QKeyEvent* event) {
    const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as a plain
    // key; with Ctrl, Shift or Alt the key goes to the push button instead.
    if (enterKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Holding the key down clicks once; the repeats are still accepted below, so they do not
        // travel on to the parent.
        if (!event->isAutoRepeat())
            click();
        event->accept();
    } else {
        QPushButton::keyPressEvent(event);
    }
    update();
}

void TButtonImage::keyReleaseEvent(QKeyEvent* event) {
    QPushButton::keyReleaseEvent(event);
    update();
}

void TButtonImage::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    update();
}

void TButtonImage::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    update();
}

// Qt also sends EnabledChange when a parent is enabled or disabled, and both the face and the
// caption's colour depend on it.
void TButtonImage::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

// The face is stretched over the whole button, so a new size changes every part of it, not just
// the newly exposed strip.
void TButtonImage::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    update();
}

}  // namespace controls
