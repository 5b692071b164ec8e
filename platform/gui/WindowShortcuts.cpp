/*
 * Decides, before a focused control may keep a key, whether an enabled action wants it. The event
 * filter catches Qt's ShortcutOverride query and passes the widget and key to windowActionClaims,
 * which walks from the widget up to its window and then tries application-wide actions of visible
 * top-level windows. A claim makes the filter swallow the query; otherwise the control gets it as
 * usual.
 */
#include "platform/gui/WindowShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>
#include <algorithm>

namespace platform::gui {

namespace {

bool claims(const QAction& action, const QKeySequence& key) {
    if (!action.isEnabled())
        return false;
    const QList<QKeySequence> shortcuts = action.shortcuts();
    // One exact match among the action's shortcuts is enough. A two-step shortcut such as Ctrl+K,
    // Ctrl+C does not exactly match its first key alone, so it claims nothing.
    return std::any_of(shortcuts.begin(), shortcuts.end(), [&key](const QKeySequence& shortcut) {
        return shortcut.matches(key) == QKeySequence::ExactMatch;
    });
}

// Whether `owner` has an action, reached from `focus`, that claims `key`.
bool ownerClaims(const QWidget& owner, const QWidget& focus, const QKeySequence& key) {
    const QList<QAction*> actions = owner.actions();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction* action) {
        // A WidgetShortcut action works only while its own widget has the focus, so on an ancestor
        // it is passed over.
        return (action->shortcutContext() != Qt::WidgetShortcut || &owner == &focus) &&
               claims(*action, key);
    });
}

bool applicationActionClaims(const QKeySequence& key) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&key](const QWidget* window) {
        if (!window->isVisible())
            return false;
        const QList<QAction*> actions = window->actions();
        return std::any_of(actions.begin(), actions.end(), [&key](const QAction* action) {
            return action->shortcutContext() == Qt::ApplicationShortcut && claims(*action, key);
        });
    });
}

}  // namespace

bool windowActionClaims(const QWidget& focus, const QKeyEvent& key) {
    // Qt matches short-cuts without the keypad flag.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const QKeySequence sequence(QKeyCombination(modifiers, Qt::Key(key.key())));
    for (const QWidget* owner = &focus; owner; owner = owner->parentWidget()) {
        if (ownerClaims(*owner, focus, sequence))
            return true;
        // The window's own actions have been tried by now; parents beyond it, such as a dialog's
        // owner, are not searched.
        if (owner->isWindow())
            break;
    }
    return applicationActionClaims(sequence);
}

bool WindowShortcutPrecedence::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    // Both casts rest on the checks above: a ShortcutOverride event is a QKeyEvent, and the
    // watched object is a widget.
    if (!windowActionClaims(*static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event)))
        return false;
    // Not accepted: Qt then tries its short-cuts, and the control never sees the key.
    event->ignore();
    return true;
}

}  // namespace platform::gui
