#pragma once

#include <QString>
#include <functional>

#include "controls/base/AutoSizeLabel.h"

namespace controls {

// A sub-label whose owner lays it out itself: the label tells it after every automatic size
// adjustment. A base control owner carries it as a satellite, on its own parent, and keeps the
// names of its sub-objects unique.
class TMyBoundLabel : public AutoSizeLabel {
    Q_OBJECT

public:
    // Named `name`, captioned with the owner's name. A name the owner already holds among its
    // sub-objects is refused with a message; the label then stays without name and caption.
    TMyBoundLabel(QWidget* owner, const QString& name);

    int Left() const { return x(); }
    int Top() const { return y(); }

    QWidget* GetFocusControl() const { return FocusControl(); }
    void SetFocusControl(QWidget* control) { AutoSizeLabel::SetFocusControl(control); }

    // Called with the label after every automatic size adjustment.
    std::function<void(QWidget& sender)> OnBoundsChanged;

    void AdjustBounds() override;
};

// The caption label of the labelled value edits.
class TMyLabel : public TMyBoundLabel {
    Q_OBJECT

public:
    explicit TMyLabel(QWidget* owner) : TMyBoundLabel(owner, QStringLiteral("MyLabel")) {}
};

// The measure-unit label of the labelled value edits.
class TMyMeasureunitLabel : public TMyBoundLabel {
    Q_OBJECT

public:
    explicit TMyMeasureunitLabel(QWidget* owner)
        : TMyBoundLabel(owner, QStringLiteral("MyMULabel")) {}
};

}  // namespace controls
