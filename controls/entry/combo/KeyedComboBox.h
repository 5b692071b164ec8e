#pragma once

#include <QComboBox>
#include <functional>

#include "controls/base/ControlBase.h"
#include "controls/entry/FocusChain.h"
#include "controls/entry/combo/ComboKeys.h"
#include "controls/skin/SkinMembers.h"

namespace controls {

// What the keyboard-driven drop-down lists share: ComboKeys' steps wired to the box, a skin and
// unit label beside it, focus links, and a wheel that turns only a focused box. The derived box
// answers how Up and Down behave with the list closed, and may change what Enter does.
class KeyedComboBox : public ControlBase<QComboBox>,
                      public ChainLinks,
                      protected ComboKeyHooks,
                      public SkinMembers {
    Q_OBJECT

public:
    explicit KeyedComboBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    // Whether the list is open; setting it opens or closes the list.
    bool DroppedDown() const { return keys_.DroppedDown(); }
    void SetDroppedDown(bool dropped) { keys_.SetDroppedDown(dropped); }

    // A user's selection, fired before it is confirmed.
    std::function<void(QWidget& sender)> OnChange;

    void showPopup() override;
    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    ComboKeys& keys() { return keys_; }

    void BoundsChanged(const QRect& before) override;
    void wheelEvent(QWheelEvent* event) override;
    void ordinaryChange() override;

private:
    ComboKeys keys_;
};

}  // namespace controls
