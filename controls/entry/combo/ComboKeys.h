#pragma once

#include <QChar>
#include <QObject>
#include <Qt>

#include <QComboBox>

class QKeyEvent;

namespace controls {

class ControlCore;
class ComboKeys;

// Where a combo box that takes ComboKeys' steps differs from the key combo box.
class ComboKeyHooks {
public:
    virtual ~ComboKeyHooks() = default;
    // The ordinary change handling: the box's OnChange.
    virtual void ordinaryChange() = 0;
    // Up or Down with the list closed; true consumes the key, false lets the closed box step.
    virtual bool closedArrow(bool forward) = 0;
    // Enter typed into the box, before the ordinary handling. The key combo box toggles the list.
    virtual void enterTyped(ComboKeys& keys);
};

// The key and focus steps of a combo box whose list is driven from the keyboard: Enter opens a
// list not yet used and confirms one that was, Escape in the open list returns to the item it
// started from, Left and Right never move the selection, and typed characters never reach the
// box. While the list is open its keys go through the same steps, via a filter on the popup's
// view that runs before Qt's own popup keys and keyboard search.
class ComboKeys : public QObject {
    Q_OBJECT

public:
    ComboKeys(QComboBox& box, ControlCore& core, ComboKeyHooks& hooks);

    bool DroppedDown() const;
    void SetDroppedDown(bool dropped);
    // The list was opened or a selection made since the box got the focus.
    bool ListUsed() const { return listUsed_; }
    // The item Escape in the open list returns to.
    int EntryItem() const { return entryItem_; }
    // The present selection becomes the item Escape returns to.
    void keepSelectionAsEntry() { entryItem_ = box_.currentIndex(); }
    // The highlighted item of the open list becomes the selection, and the list closes.
    void closeKeepingHighlight();

    // The steps, each ending with (or, for Change, starting with) the ordinary handling.
    void DoEnter();
    // The box's showPopup() calls this before showing the list.
    void DropDown();
    // A user's selection: a click in the list or a keyboard step.
    void Change();
    void KeyPress(QChar& key);
    void KeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void DoExit();

    // The key combo box's Enter: open the list when it was not used, else close it and keep
    // the selection as the new entry item.
    void toggleListOnEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keyInOpenList(QKeyEvent& event);
    void stepInOpenList(const QKeyEvent& event);
    void select(int index);

    QComboBox& box_;
    ControlCore& core_;
    ComboKeyHooks& hooks_;
    bool listUsed_ = false;
    int entryItem_ = -1;
};

}  // namespace controls
