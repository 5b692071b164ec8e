#pragma once

#include <Qt>

namespace controls {

// The key step the filtering numeric fields share for the clipboard: every shortcut the platform
// binds to paste, copy or cut (Ctrl+V, Shift+Insert, the Paste key, Ctrl+C, Ctrl+X and the rest)
// is consumed, so that it does nothing in the field. A paste would bring in text the key filter
// never saw; copy and cut arrive, as every control character, to be dropped. The context menu
// still pastes, unfiltered; the mouse's paste and drops have their step in ClipboardMouse.h.
void dropClipboardShortcut(int& key, Qt::KeyboardModifiers modifiers);

}  // namespace controls
