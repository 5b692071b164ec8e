#pragma once

#include <QRadioButton>
#include <QRect>
#include <functional>

#include "controls/painted/buttons/PictureToggleFace.h"

namespace controls {

// A radio button that, when transparent, shows a picture per state with its caption beside it
// over whatever lies behind it. A click toggles it, so a click unchecks a checked button;
// checking it unchecks its sibling radio buttons and fires OnClick. Space and a caption
// mnemonic check it as for any radio button.
class TZulRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit TZulRadioButton(QWidget* parent = nullptr);

    const TPicture& PictureChecked() const { return face_.PictureChecked; }
    void SetPictureChecked(const TPicture& picture);
    const TPicture& PictureNotChecked() const { return face_.PictureNotChecked; }
    void SetPictureNotChecked(const TPicture& picture);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // Off, a click repaints the picture alone; on, the whole button.
    bool DisablePartialDraw() const { return disablePartialDraw_; }
    void SetPartialDraw(bool disable) { disablePartialDraw_ = disable; }
    // True also sets DisablePartialDraw to IsThemeClassic().
    bool AutoAdjustTheme() const { return autoAdjustTheme_; }
    void SetAutoThemeAdjust(bool adjust);

    // Fired when the button becomes checked.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void nextCheckState() override;

private:
    void toggleByClick();
    void checkedChanged(bool checked);

    PictureToggleFace face_;
    bool transparent_ = false;
    bool disablePartialDraw_ = false;
    bool autoAdjustTheme_ = false;
    // The area of a picture-only repaint still to come.
    QRect pictureOnly_;
};

}  // namespace controls
