/*
 * Derives the character a key event stands for and takes the key through a control's two steps,
 * either of which may replace or consume it before the widget's own handling.
 */
#include "controls/base/TypedKey.h"

#include <QKeyEvent>

namespace controls {

namespace {

constexpr char16_t kCarriageReturn = 0x0D;
constexpr char16_t kLineFeed = 0x0A;
constexpr char16_t kBackspace = 0x08;
constexpr char16_t kDelete = 0x7F;
constexpr char16_t kEscape = 0x1B;

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

std::optional<QChar> typedCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    if (modifiers.testFlag(Qt::AltModifier))
        return std::nullopt;
    const int key = event.key();
    if (isEnter(key))
        return QChar(control ? kLineFeed : kCarriageReturn);
    if (key == Qt::Key_Backspace)
        return QChar(control ? kDelete : kBackspace);
    if (key == Qt::Key_Escape)
        return QChar(kEscape);
    if (control) {
        // Ctrl with a letter gives its place in the alphabet: V is the 22nd letter, so Ctrl+V
        // gives 22, which is 0x16.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(char16_t(key - Qt::Key_A + 1));
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return std::nullopt;
    return text.at(0);
}

void runKeySteps(KeySteps& steps, QKeyEvent& event,
                 const std::function<void(QKeyEvent&)>& inherited) {
    int key = event.key();
    steps.KeyDown(key, event.modifiers());
    if (key != 0) {
        // The character comes from the original event, even when KeyDown has replaced the key.
        const std::optional<QChar> typed = typedCharacter(event);
        QChar character = typed.value_or(QChar());
        if (typed)
            steps.KeyPress(character);
        // A key without a character depends on KeyDown alone; for a typed one, a null character
        // means KeyPress dropped it.
        if (!typed || !character.isNull()) {
            // The original event is passed on when nothing changed; otherwise a new one carries
            // the replaced key or character.
            if (key == event.key() && (!typed || character == *typed)) {
                inherited(event);
            } else {
                QKeyEvent changed(event.type(), key, event.modifiers(),
                                  typed ? QString(character) : event.text(), event.isAutoRepeat(),
                                  quint16(event.count()));
                inherited(changed);
            }
        }
    }
    event.accept();
}

}  // namespace controls
