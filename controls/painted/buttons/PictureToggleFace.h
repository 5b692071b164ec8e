#pragma once

#include <QRect>
#include <functional>

#include "controls/painted/Picture.h"

class QPainter;
class QAbstractButton;

namespace controls {

// The face of a two-state button drawn with one picture per state over its parent's own
// painting instead of the system's mark, with the caption beside the picture. Only a bitmap is
// drawn; a picture of any other kind leaves the whole face blank.
class PictureToggleFace {
public:
    TPicture PictureChecked;
    TPicture PictureNotChecked;

    // Whether the pictures replace the system face for the button's present state: the face is
    // on and that state's picture is not empty.
    bool replacesSystemFace(const QAbstractButton& button, bool faceOn) const;

    // Where the present state's picture lies: at the left edge, centred vertically.
    QRect pictureRect(const QAbstractButton& button) const;

    // Runs `toggle`, which changes the button's state, without Qt's repaint of the whole button,
    // and returns the area to repaint instead: the picture's rectangles before and after.
    QRect togglePictureOnly(QAbstractButton& button, const std::function<void()>& toggle) const;

    // Paints the face; `withCaption` false repaints the picture alone.
    void paint(QPainter& painter, const QAbstractButton& button, bool withCaption) const;

private:
    const TPicture& pictureOf(const QAbstractButton& button) const;
};

// Whether the classic, unthemed look is in force, under which the parent's background behind a
// picture cannot be drawn again alone. Qt's styles always paint it, so never.
bool IsThemeClassic();

}  // namespace controls
