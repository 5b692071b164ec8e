#pragma once

#include <QComboBox>
#include <functional>

#include "controls/base/ControlBase.h"
#include "controls/entry/ComboKeys.h"
#include "controls/entry/FocusChain.h"
#include "controls/skin/SkinSet.h"

namespace controls {

// A drop-down list driven from the keyboard (ComboKeys), with a skin and unit label beside it
// and focus links that Up and Down follow while the list is closed.
class TKeyComboBox : public ControlBase<QComboBox>, public ChainLinks, private ComboKeyHooks {
    Q_OBJECT

public:
    explicit TKeyComboBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    // Whether the list is open; setting it opens or closes the list.
    bool DroppedDown() const { return keys_.DroppedDown(); }
    void SetDroppedDown(bool dropped) { keys_.SetDroppedDown(dropped); }

    // Up and Down with the list closed move the focus along the chain.
    bool MoveFocus() const { return moveFocus_; }
    void SetMoveFocus(bool moveFocus) { moveFocus_ = moveFocus; }

    // Free tags for the owner.
    int DataCode = -1;
    int DataIndex = -1;

    SkinSet& Skin() { return skin_; }
    const SkinSet& Skin() const { return skin_; }

    // A user's selection, fired before it is confirmed.
    std::function<void(QWidget& sender)> OnChange;

    void showPopup() override;
    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void BoundsChanged(const QRect& before) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ordinaryChange() override;
    bool closedArrow(bool forward) override;

    bool moveFocus_ = true;
    SkinSet skin_;
    ComboKeys keys_;
};

}  // namespace controls
