#include "controls/entry/values/NumberValueEdit.h"

namespace controls {

NumberValueEdit::NumberValueEdit(QWidget* parent) : ValueEditBase(parent), value_(*this) {}

NumberValueEdit::~NumberValueEdit() {
    value_.set(nullptr);
}

bool NumberValueEdit::reloadDatum(double& value) {
    // Not ForceReload: a failed read would be tried twice and lose the value GetData restores.
    value_->Invalidate();
    return value_->GetData(value);
}

}  // namespace controls
