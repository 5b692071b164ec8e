/*
 * Wires the numeric field to its caption label, resizer and skin set: the constructor makes the
 * label and the resizer, and bounds and enabled changes run through the base class before they
 * reach the skin or the caption.
 */
#include "controls/entry/values/ValueEditEx.h"

namespace controls {

TValueEditEx::TValueEditEx(QWidget* parent) : NumberValueEdit(parent), SkinMembers(*this, asImage) {
    label_ = new TChildLabel(this);
    label_->Update();
    resizer_ = new TResizer(*this);
}

void TValueEditEx::afterSetData(double userValue, double convertedValue, bool result) {
    if (OnAfterSetData)
        OnAfterSetData(*this, userValue, convertedValue, writtenValue(), result);
}

void TValueEditEx::BoundsChanged(const QRect& before) {
    NumberValueEdit::BoundsChanged(before);
    skinSet().boundsChanged();
}

void TValueEditEx::EnabledChanged(bool enabled) {
    NumberValueEdit::EnabledChanged(enabled);
    if (label_)
        label_->setEnabled(enabled);
}

}  // namespace controls
