#pragma once

#include <QPushButton>
#include <QString>
#include <functional>

#include "controls/painted/Colors.h"
#include "controls/painted/Picture.h"
#include "controls/painted/buttons/ButtonFace.h"

namespace controls {

// The push button of every button bar: its whole face is a picture chosen by its state, with a
// caption of its own drawn over it. Only the painting is its own; clicking, focus and keys are
// those of a push button. Every setter repaints, even when the value does not change, because
// the windows use setting as "show this now".
class TButtonImage : public QPushButton {
    Q_OBJECT

public:
    explicit TButtonImage(QWidget* parent = nullptr);

    const TPicture& PictureSelected() const { return pictureSelected_; }
    void SetPictureSelected(const TPicture& picture);
    const TPicture& PictureNotSelected() const { return pictureNotSelected_; }
    void SetPictureNotSelected(const TPicture& picture);
    const TPicture& PictureFocused() const { return pictureFocused_; }
    void SetPictureFocused(const TPicture& picture);

    bool Selected() const { return selected_; }
    void SetSelected(bool selected);
    // Paint no background of its own, so that the parent shows through where the face is
    // transparent; also the faces' transparency flag.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    int CaptionLeft() const { return captionLeft_; }
    void SetCaptionLeft(int left);
    int CaptionTop() const { return captionTop_; }
    void SetCaptionTop(int top);
    bool CaptionCenter() const { return captionCenter_; }
    void SetCaptionCenter(bool center);
    // Drawn in the palette's button-text colour, in clBtnShadow while disabled. The inherited
    // text stays empty.
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor colour);
    // Only a bitmap face is blended; other graphics are drawn opaque.
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool alphaBlend);
    int AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(int value);
    // Whether keyboard focus shows the focused face. Setting it does not repaint: the face
    // follows at the next focus change.
    bool FocusWithKey() const { return focusWithKey_; }
    void SetFocusWithKey(bool focusWithKey) { focusWithKey_ = focusWithKey; }

    // Called after the button's own handling.
    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    // The face that a paint shows now.
    ButtonFace CurrentFace() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const TPicture& faceOf(ButtonFace face) const;
    void applyTransparency();
    void drawCaption(QPainter& painter) const;

    TPicture pictureSelected_;
    TPicture pictureNotSelected_;
    TPicture pictureFocused_;
    bool selected_ = false;
    bool transparent_ = false;
    int captionLeft_ = 0;
    int captionTop_ = 0;
    bool captionCenter_ = false;
    QString caption_;
    bool wordWrap_ = false;
    TColor backColor_ = clBtnFace;
    bool alphaBlend_ = false;
    int alphaBlendValue_ = 255;
    bool focusWithKey_ = true;
    // Set by the enter and leave events themselves: synthetic events do not move underMouse().
    bool mouseInside_ = false;
};

}  // namespace controls
