#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace platform::gui {

// Whether an enabled action that `focus` reaches as a short-cut claims the key: an action of the
// focused control's window or of a control between the two, or an application-wide action of a
// shown window. A disabled action claims nothing, so its key goes on to the control.
bool windowActionClaims(const QWidget& focus, const QKeyEvent& key);

// Gives a window's action short-cuts precedence over the focused control, as the class library
// the program was written for did: a control offered a key that such an action claims refuses it
// (Qt's ShortcutOverride), so the action runs instead of, say, a field copying its text. Installed
// on the application, it speaks for every control, those of today and those to come.
class WindowShortcutPrecedence : public QObject {
public:
    explicit WindowShortcutPrecedence(QObject* parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace platform::gui
