#pragma once

namespace controls {

// Which of a picture button's three pictures shows its face.
enum class ButtonFace { None, Selected, Focused, NotSelected };

struct ButtonFaceState {
    bool enabled = true;
    bool selected = false;
    bool mouseInside = false;
    bool focused = false;
    bool focusWithKey = true;
    // Which pictures hold a graphic.
    bool hasSelected = false;
    bool hasFocused = false;
    bool hasNotSelected = false;
};

// A disabled button always shows its normal face, so that a latched selection does not make it
// look usable. A picture without graphic falls back to the normal one; None when that is empty
// too.
ButtonFace chooseButtonFace(const ButtonFaceState& state);

}  // namespace controls
