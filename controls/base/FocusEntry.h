#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <Qt>

namespace controls {

class ControlCore;

// The class library's active control of a window, which Qt has no notion of: entry runs when a
// control becomes its window's focused control, exit when the focus goes to another widget of
// that window or the control can no longer take it; a widget inside the control (a grid's cell
// editor) is still the control. Popups (context menus, combo lists),
// the menu bar and switching windows leave the active control as it is; when the focus moved
// while the window was inactive, exit and entry run on re-activation. One per window, a child
// of it, holding the entered control weakly.
class FocusEntry : public QObject {
    Q_OBJECT

public:
    static void focusIn(ControlCore& control, Qt::FocusReason reason);
    static void focusOut(ControlCore& control, Qt::FocusReason reason);
    // The control was hidden or disabled: it cannot stay the active control.
    static void lostFocusAbility(ControlCore& control);
    // The control is going away: forget it without an exit.
    static void forget(ControlCore& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusEntry(QWidget& window);
    static FocusEntry& of(QWidget& window);
    static FocusEntry* existing(const QWidget& window);

    void enter(ControlCore& control);
    void exit();

    QPointer<QWidget> entered_;
};

}  // namespace controls
