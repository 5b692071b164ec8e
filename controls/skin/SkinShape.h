#pragma once

#include <QWidget>

namespace controls {

// The rounded accent shape drawn behind an entry control on the control's parent. It takes no
// mouse input and no focus: clicks on its margin reach the parent, as they did on the shape
// control it stands for, which had no window of its own.
class SkinShape : public QWidget {
    Q_OBJECT

public:
    explicit SkinShape(QWidget* parent = nullptr);

    int PenWidth() const { return penWidth_; }
    // A negative width is taken as 0.
    void SetPenWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int penWidth_ = 1;
};

}  // namespace controls
