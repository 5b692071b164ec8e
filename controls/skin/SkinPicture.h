#pragma once

#include <QWidget>

#include "controls/painted/Picture.h"

namespace controls {

// The picture drawn behind an entry control on the control's parent, at its natural size from
// the top-left corner. Like the shape, it takes no mouse input and no focus.
class SkinPicture : public QWidget {
    Q_OBJECT

public:
    explicit SkinPicture(QWidget* parent = nullptr);

    const TPicture& Picture() const { return picture_; }
    // Copies the picture and repaints.
    void SetPicture(const TPicture& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPicture picture_;
};

}  // namespace controls
