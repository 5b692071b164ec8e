#pragma once

#include <QStringView>
#include <QWidget>

#include "controls/bound/ZulCheckBox.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/bound/ZulLabel.h"
#include "controls/entry/values/ValueEditEx.h"
#include "controls/grid/ZulGrid.h"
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
    TZulNumber& number = entryFor<TZulNumber>(module, control, name);
    if constexpr (std::is_base_of_v<controls::TValueEditEx, Control>)
        control.SetValue(&number);
    else
        control.SetNumber(&number);
    return control;
}

// Binds a live label to the module's packet field `name`.
template <class Module>
controls::TZulLabel& bindField(controls::TZulLabel& label, const Module& module, QStringView name) {
    label.SetNumber(&entryFor<TZulPacketData>(module, label, name));
    return label;
}

// Binds a grid to the module's matrix `name`, its cells shown in `format`.
template <class Module>
controls::TZulGrid& bindMatrix(controls::TZulGrid& grid, const Module& module, QStringView name,
                               const QString& format) {
    grid.SetData(&entryFor<TZulMatrix>(module, grid, name));
    grid.SetDataFormat(format);
    return grid;
}

// Binds one axis of `grid` to the module's breakpoints `name`, kept ascending, shown in `format`.
template <class Module>
void bindBreakpoints(controls::TZulGrid& grid, controls::TGridReference& axis, const Module& module,
                     QStringView name, const QString& format) {
    axis.SetType(controls::rtData);
    axis.SetData(&entryFor<TZulVector>(module, grid, name));
    axis.SetDataFormat(format);
    axis.SetSortType(controls::stAscent);
}

}  // namespace app::pages
