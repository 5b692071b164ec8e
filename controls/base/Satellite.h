#pragma once

#include <QPointer>
#include <QWidget>

namespace controls {

// Where a satellite lies among its parent's children: the class library never drew one over an
// entry field, so caption and unit labels go directly beneath their owner and backgrounds (skin
// shapes and pictures) beneath everything.
enum class SatelliteStacking { BeneathOwner, Bottom };

// A widget a control owns but places beside itself, on its own parent: a caption or unit label,
// a skin shape or picture. It keeps its own visible flag, because a child added to a shown
// parent stays hidden in Qt and re-parenting hides a widget; the flag is applied explicitly each
// time. While the owner has no parent the satellite waits, hidden, inside the owner: a widget
// without a parent would be a window of its own.
class Satellite {
public:
    // Takes `widget` (which the owner created) onto the owner's parent.
    Satellite(QWidget& owner, QWidget& widget, SatelliteStacking stacking, bool visible);
    // Deletes the widget, unless its parent already did.
    ~Satellite();
    Satellite(const Satellite&) = delete;
    Satellite& operator=(const Satellite&) = delete;

    QWidget* widget() const { return widget_; }
    SatelliteStacking stacking() const { return stacking_; }

    // The satellite's own flag, whatever its parent shows.
    bool visible() const { return visible_; }
    void setVisible(bool visible);

    // Moves the satellite onto the owner's present parent and applies its flag there.
    void followOwner();

private:
    void apply();
    void restack();

    QWidget& owner_;
    QPointer<QWidget> widget_;
    SatelliteStacking stacking_;
    bool visible_;
};

}  // namespace controls
