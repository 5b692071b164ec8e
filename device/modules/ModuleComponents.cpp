/*
 * Keeps a module's components in insertion order and looks them up by name or position, casting to
 * device values on request.
 */
#include "device/modules/ModuleComponents.h"

#include <algorithm>

#include "device/values/TZulSerialData.h"

void ModuleComponents::add(const QString& name, QObject* object) {
    components_.push_back({name, object});
}

QObject* ModuleComponents::find(QStringView name) const {
    const auto it = std::ranges::find_if(components_, [&](const Component& component) {
        return name.compare(component.name, Qt::CaseInsensitive) == 0;
    });
    // With duplicate names the earliest entry wins, even if it has no object.
    return it == components_.end() ? nullptr : it->object;
}

TZulSerialData* ModuleComponents::value(QStringView name) const {
    return qobject_cast<TZulSerialData*>(find(name));
}

// The index must lie between 0 and count() - 1.
TZulSerialData* ModuleComponents::valueAt(int index) const {
    return qobject_cast<TZulSerialData*>(at(index).object);
}
