#pragma once

#include <QChar>
#include <Qt>
#include <functional>
#include <optional>

class QKeyEvent;

namespace controls {

// The character the class library's controls received for a key press, or none for a key that
// only ever arrived as a key (Delete, arrows, function keys, Alt+key, Ctrl with most keys).
// Control characters matter: the filtering fields drop Ctrl+V as 0x16 and take Escape as 0x1B.
std::optional<QChar> typedCharacter(const QKeyEvent& event);

// The two steps a control takes a key press through before its widget sees it.
class KeySteps {
public:
    virtual ~KeySteps() = default;
    // Setting `key` to 0 consumes it.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers modifiers) = 0;
    // Setting `key` to 0 drops the character.
    virtual void KeyPress(QChar& key) = 0;
};

// Runs `event` through KeyDown, then, for a typed character, KeyPress, and hands it to the
// widget's own handling (`inherited`) only when neither step consumed it; a character KeyPress
// replaced reaches the widget as the new one. The event ends accepted, so that a key the widget
// ignores never scrolls or closes an enclosing area or dialog.
void runKeySteps(KeySteps& steps, QKeyEvent& event,
                 const std::function<void(QKeyEvent&)>& inherited);

}  // namespace controls
