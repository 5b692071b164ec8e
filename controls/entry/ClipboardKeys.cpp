#include "controls/entry/ClipboardKeys.h"

#include <QKeySequence>
#include <QList>

namespace controls {

void dropClipboardShortcut(int& key, Qt::KeyboardModifiers modifiers) {
    if (key == 0)
        return;
    // As QKeyEvent::matches compares: the keypad modifier is not part of a binding.
    const QKeySequence pressed(QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(key)));
    for (const QKeySequence::StandardKey action :
         {QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut}) {
        if (QKeySequence::keyBindings(action).contains(pressed)) {
            key = 0;
            return;
        }
    }
}

}  // namespace controls
