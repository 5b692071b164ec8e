#pragma once

#include <QCheckBox>
#include <functional>

#include "controls/painted/Picture.h"

namespace controls {

// A check box whose whole face is the picture of its state, stretched over it, outlined in the
// accent colour while the mouse is over it or it has the focus. Without the state's picture it
// is a plain check box. Clicking, keys and focus are the check box's own.
class TCheckImage : public QCheckBox {
    Q_OBJECT

public:
    explicit TCheckImage(QWidget* parent = nullptr);

    const TPicture& PictureChecked() const { return pictureChecked_; }
    void SetPictureChecked(const TPicture& picture);
    // Also the face of the partly checked state.
    const TPicture& PictureNotChecked() const { return pictureNotChecked_; }
    void SetPictureNotChecked(const TPicture& picture);

    // Called after the check box's own handling of a click.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const TPicture& face() const;

    TPicture pictureChecked_;
    TPicture pictureNotChecked_;
    // Set by the enter and leave events themselves: synthetic events do not move underMouse().
    bool mouseInside_ = false;
};

}  // namespace controls
