/*
 * Builds a label that registers itself with its owning control and reports each automatic size
 * adjustment through a callback.
 */
#include "controls/base/MyBoundLabel.h"

#include <QCoreApplication>

#include "controls/base/ControlCore.h"
#include "platform/system/Dialogs.h"

namespace controls {

TMyBoundLabel::TMyBoundLabel(QWidget* owner, const QString& name) : AutoSizeLabel(owner) {
    auto* core = dynamic_cast<ControlCore*>(owner);
    if (core)
        core->addSatellite(*this, SatelliteStacking::BeneathOwner);
    // The name is tested before it is set, so a refused label never joins the sub-objects, though
    // it already is a satellite.
    if (core && core->hasSubObject(name)) {
        platform::showMessage(
            QStringLiteral("Nome duplicato nel componente che utilizza TMyBoundLabel!"),
            QCoreApplication::applicationName(), platform::MessageIcon::None);
        return;
    }
    setObjectName(name);
    if (core)
        core->addSubObject(*this);
    if (owner)
        SetCaption(owner->objectName());
}

// The base class adjusts first, so the callback finds the new size.
void TMyBoundLabel::AdjustBounds() {
    AutoSizeLabel::AdjustBounds();
    if (OnBoundsChanged)
        OnBoundsChanged(*this);
}

}  // namespace controls
