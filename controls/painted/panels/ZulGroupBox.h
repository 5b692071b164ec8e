#pragma once

#include <QGroupBox>

namespace controls {

// A group box that, when transparent, fills nothing under its frame, so that its parent shows
// through.
class TZulGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TZulGroupBox(QWidget* parent = nullptr);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

private:
    bool transparent_ = false;
};

}  // namespace controls
