#pragma once

#include <QScrollArea>

class QScrollBar;

namespace controls {

// A scroll box that moves by 10 pixels for a line and for a page alike, and that, when
// transparent, fills nothing, so that its parent shows behind the children.
class TZulScrollBox : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kStep = 10;

    explicit TZulScrollBox(QWidget* parent = nullptr);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // setWidget() makes the content fill itself; the box undoes that when the content is
    // polished, before it is first shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Page actions become steps of 10; the page step itself stays, because the handle's size
    // comes from it.
    void stepPagesByTen(QScrollBar& bar);
    void applyFill();

    bool transparent_ = false;
};

}  // namespace controls
