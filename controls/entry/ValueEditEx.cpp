/*
 * Supplies the numeric field's base with its datum: one bound TZulNumber that is read, written and
 * reported on through value_. The caption label and the mover are created with the field and held
 * by QPointer, so they read as null once destroyed.
 */
#include "controls/entry/ValueEditEx.h"

namespace controls {

TValueEditEx::TValueEditEx(QWidget* parent)
    : ValueEditBase(parent), value_(*this), skin_(*this, asImage) {
    label_ = new TChildLabel(this);
    label_->Update();
    resizer_ = new TResizer(*this);
}

// Unbinds in the destructor body, while the label pointer, skin and other members still exist.
TValueEditEx::~TValueEditEx() {
    value_.set(nullptr);
}

// Uses value_ unchecked, so a number must be bound, as hasDatum tells.
bool TValueEditEx::reloadDatum(double& value) {
    // Not ForceReload: a failed read would be tried twice and lose the value GetData restores.
    value_->Invalidate();
    return value_->GetData(value);
}

// The handler gets the number's value as it stands after the attempt, or 0 when no number is bound
// any more.
void TValueEditEx::afterSetData(double userValue, double convertedValue, bool result) {
    if (OnAfterSetData)
        OnAfterSetData(*this, userValue, convertedValue, value_ ? value_->GetDouble() : 0, result);
}

void TValueEditEx::BoundsChanged(const QRect& before) {
    ValueEditBase::BoundsChanged(before);
    skin_.boundsChanged();
}

void TValueEditEx::EnabledChanged(bool enabled) {
    ValueEditBase::EnabledChanged(enabled);
    if (label_)
        label_->setEnabled(enabled);
}

}  // namespace controls
