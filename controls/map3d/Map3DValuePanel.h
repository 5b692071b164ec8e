#pragma once

#include <QFrame>

#include "controls/map3d/Map3DEdit.h"

class QPushButton;
class QRadioButton;

namespace controls {

class TNumericEdit;

// The small panel in which one value is applied to every selected cell: as it is, added, or
// as a percentage. Its texts are fixed.
class Map3DValuePanel : public QFrame {
    Q_OBJECT

public:
    explicit Map3DValuePanel(QWidget* parent);

    Map3DValueMode Mode() const;
    QRadioButton& Absolute() const { return *absolute_; }
    QRadioButton& Relative() const { return *relative_; }
    QRadioButton& Percent() const { return *percent_; }
    TNumericEdit& Entry() const { return *entry_; }
    QPushButton& Ok() const { return *ok_; }
    QPushButton& Cancel() const { return *cancel_; }

protected:
    // A key a child leaves goes to its parent; none may reach the map view and move it.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QRadioButton* absolute_;
    QRadioButton* relative_;
    QRadioButton* percent_;
    TNumericEdit* entry_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace controls
