/*
 * Keeps a companion widget on its owner's parent. followOwner chooses the parent first and only
 * then reapplies visibility and stacking, since re-parenting in Qt hides the widget and changes
 * its place among its siblings.
 */
#include "controls/base/Satellite.h"

namespace controls {

Satellite::Satellite(QWidget& owner, QWidget& widget, SatelliteStacking stacking, bool visible)
    : owner_(owner), widget_(&widget), stacking_(stacking), visible_(visible) {
    followOwner();
}

Satellite::~Satellite() {
    delete widget_.data();
}

void Satellite::setVisible(bool visible) {
    visible_ = visible;
    apply();
}

void Satellite::followOwner() {
    if (!widget_)
        return;
    QWidget* parent = owner_.parentWidget();
    QWidget* place = parent ? parent : &owner_;
    if (widget_->parentWidget() != place)
        widget_->setParent(place);
    apply();
    restack();
}

void Satellite::apply() {
    if (!widget_)
        return;
    widget_->setVisible(visible_ && owner_.parentWidget());
}

// Stacking works only among siblings, so it waits until the owner has a parent.
void Satellite::restack() {
    if (!widget_ || !owner_.parentWidget())
        return;
    if (stacking_ == SatelliteStacking::BeneathOwner)
        widget_->stackUnder(&owner_);
    else
        widget_->lower();
}

}  // namespace controls
