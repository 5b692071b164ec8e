#include "controls/base/FocusEntry.h"

#include <QApplication>
#include <QEvent>

#include "controls/base/ControlCore.h"

namespace controls {

namespace {

// Focus changes that do not change the active control.
bool passing(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
           reason == Qt::ActiveWindowFocusReason;
}

}  // namespace

FocusEntry::FocusEntry(QWidget& window) : QObject(&window) {
    window.installEventFilter(this);
}

FocusEntry* FocusEntry::existing(const QWidget& window) {
    return window.findChild<FocusEntry*>(QString(), Qt::FindDirectChildrenOnly);
}

FocusEntry& FocusEntry::of(QWidget& window) {
    if (FocusEntry* entry = existing(window))
        return *entry;
    return *new FocusEntry(window);
}

void FocusEntry::focusIn(ControlCore& control, Qt::FocusReason reason) {
    FocusEntry& entry = of(*control.widget().window());
    if (entry.entered_ == &control.widget())
        return;
    // Coming back from a popup or the menu bar returns to where the focus was; coming back to
    // the window is a change only when the focus moved meanwhile, which the comparison above
    // already tells.
    if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return;
    entry.exit();
    entry.enter(control);
}

void FocusEntry::focusOut(ControlCore& control, Qt::FocusReason reason) {
    if (passing(reason))
        return;
    // An open popup (a combo's list) takes the focus into a window of its own, with no
    // particular reason: the window's active control stays.
    if (const QWidget* now = QApplication::focusWidget();
        now && now->window() != control.widget().window())
        return;
    // A widget of the control's own, such as a grid's cell editor, is still the control.
    if (control.widget().isAncestorOf(QApplication::focusWidget()))
        return;
    if (FocusEntry* entry = existing(*control.widget().window());
        entry && entry->entered_ == &control.widget())
        entry->exit();
}

void FocusEntry::lostFocusAbility(ControlCore& control) {
    focusOut(control, Qt::OtherFocusReason);
}

void FocusEntry::forget(ControlCore& control) {
    if (FocusEntry* entry = existing(*control.widget().window());
        entry && entry->entered_ == &control.widget())
        entry->entered_ = nullptr;
}

void FocusEntry::enter(ControlCore& control) {
    entered_ = &control.widget();
    control.DoEnter();
}

void FocusEntry::exit() {
    QWidget* entered = entered_;
    entered_ = nullptr;
    if (auto* control = dynamic_cast<ControlCore*>(entered))
        control->DoExit();
}

bool FocusEntry::eventFilter(QObject* watched, QEvent* event) {
    // The focus may have gone to a widget that is no base control while the window was
    // inactive: nothing else would tell the entered control that it lost the window.
    if (event->type() == QEvent::WindowActivate && watched == parent() && entered_) {
        const QWidget* focused = static_cast<QWidget*>(watched)->focusWidget();
        if (focused != entered_ && !entered_->isAncestorOf(focused))
            exit();
    }
    return false;
}

}  // namespace controls
