#pragma once

#include <QStringView>
#include <QWidget>

#include "controls/bound/ZulCheckBox.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/bound/ZulLabel.h"
#include "controls/entry/ValueEditEx.h"
#include "device/values/TZulPacketData.h"

namespace app::pages {

// A control bound to an entry the module does not have, or not of the control's kind, is a
// page built wrongly: the program stops, naming both.
[[noreturn]] void failBinding(const QWidget& control, QStringView entry);

// The module's entry `name` of kind T, for `control`.
template <class T, class Module>
T& entryFor(const Module& module, const QWidget& control, QStringView name) {
    T* value = module.template ValueAs<T>(name);
    if (!value)
        failBinding(control, name);
    return *value;
}

// Binds a control to the module's number `name`.
template <class Control, class Module>
requires std::is_base_of_v<controls::TValueEditEx, Control> ||
    std::is_base_of_v<controls::TZulCheckBox, Control> ||
    std::is_base_of_v<controls::TZulComboBox, Control>
        Control& bindNumber(Control& control, const Module& module, QStringView name) {
    control.SetValue(&entryFor<TZulNumber>(module, control, name));
    return control;
}

// Binds a live label to the module's packet field `name`.
template <class Module>
controls::TZulLabel& bindField(controls::TZulLabel& label, const Module& module, QStringView name) {
    label.SetValue(&entryFor<TZulPacketData>(module, label, name));
    return label;
}

}  // namespace app::pages
