/*
 * Pairs each control's name with a factory, so that a test can loop over the control classes and
 * handle each one as a plain QLineEdit.
 */
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <vector>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/entry/numeric/NumericEditEx.h"
#include "controls/entry/numeric/ZulLabeledEdit.h"
#include "controls/entry/values/ValueEditEx.h"
#include "controls/entry/values/ValueEditEx1.h"
#include "controls/entry/values/ValueEditEx2.h"

// The six numeric fields that filter what is typed, and so share one clipboard rule.
namespace filtering_fields {

// `make` creates a new control with `host` as parent. A caller may delete it before the host goes,
// as Qt then takes it off the host's child list.
struct Field {
    const char* name;
    std::function<QLineEdit*(QWidget& host)> make;
};

// `name` is kept as a bare pointer, so pass a string literal or something that lives as long.
template <class Control>
Field field(const char* name) {
    return {name, [](QWidget& host) { return new Control(&host); }};
}

// Creates no widgets; that waits until `make` is called.
inline std::vector<Field> all() {
    using namespace controls;
    return {field<TValueEditEx>("TValueEditEx"),     field<TValueEditEx1>("TValueEditEx1"),
            field<TValueEditEx2>("TValueEditEx2"),   field<TNumericEdit>("TNumericEdit"),
            field<TNumericEditEx>("TNumericEditEx"), field<TZulLabeledEdit>("TZulLabeledEdit")};
}

}  // namespace filtering_fields
