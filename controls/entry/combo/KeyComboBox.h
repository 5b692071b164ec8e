#pragma once

#include "controls/entry/combo/KeyedComboBox.h"

namespace controls {

// A drop-down list driven from the keyboard (ComboKeys), with a skin and unit label beside it
// and focus links that Up and Down follow while the list is closed.
class TKeyComboBox : public KeyedComboBox {
    Q_OBJECT

public:
    explicit TKeyComboBox(QWidget* parent = nullptr) : KeyedComboBox(parent) {}

    // Up and Down with the list closed move the focus along the chain.
    bool MoveFocus() const { return moveFocus_; }
    void SetMoveFocus(bool moveFocus) { moveFocus_ = moveFocus; }

    // Free tags for the owner.
    int DataCode = -1;
    int DataIndex = -1;

private:
    bool closedArrow(bool forward) override;

    bool moveFocus_ = true;
};

}  // namespace controls
