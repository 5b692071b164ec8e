#pragma once

#include <QPointer>
#include <QWidget>

#include "controls/base/AutoSizeLabel.h"

namespace controls {

// Side of the owner on which a caption label stands.
enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

// The caption label a control creates for itself and places beside it, on the owner's parent,
// at LabelSpacing pixels. A base control owner carries it as a satellite: the label follows the
// owner's bounds, parent and visibility, and goes with the owner. The owner's objectName at
// construction is the first caption; window builders name controls only after constructing
// them, so they set captions themselves.
class TChildLabel : public AutoSizeLabel {
    Q_OBJECT

public:
    // Named "ChildLabel". Without an owner the label is never placed.
    explicit TChildLabel(QWidget* owner);

    QWidget* owner() const { return owner_; }

    TLabelPosition LabelPosition() const { return position_; }
    // Stores the side and places the label; without an owner nothing happens.
    void SetLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return spacing_; }
    void SetLabelSpacing(int pixels);
    // The text alignment, which also chooses the edge of the label that is aligned.
    void SetAlignment(TAlignment alignment) override;
    void SetLabelAlignment(TAlignment alignment) { SetAlignment(alignment); }

    // Repaints, then sizes and places the label again: owners call it after they moved.
    void Update();
    // The ordinary sizing, then the placement: a font change moves the label at once.
    void AdjustBounds() override;

protected:
    // OnClick, then the focus to FocusControl when it can take it.
    void Click() override;

private:
    void place();

    QPointer<QWidget> owner_;
    TLabelPosition position_ = lpLeft;
    int spacing_ = 80;
    // The constructor sizes the label to its first caption but does not place it.
    bool placing_ = false;
};

// The caption label that `owner` created for itself; null when it has none.
TChildLabel* childLabelOf(const QWidget& owner);

}  // namespace controls
