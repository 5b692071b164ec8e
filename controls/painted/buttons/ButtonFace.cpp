/*
 * Picks a button's face from a snapshot of its state, with selection ranking above hover and
 * focus.
 */
#include "controls/painted/buttons/ButtonFace.h"

namespace controls {

ButtonFace chooseButtonFace(const ButtonFaceState& state) {
    ButtonFace face = ButtonFace::NotSelected;
    bool hasGraphic = state.hasNotSelected;
    if (state.enabled && state.selected) {
        face = ButtonFace::Selected;
        hasGraphic = state.hasSelected;
    } else if (state.enabled && (state.mouseInside || (state.focused && state.focusWithKey))) {
        face = ButtonFace::Focused;
        hasGraphic = state.hasFocused;
    }
    // An enabled, hovered button without a focused picture ends up with NotSelected, or None if
    // that is missing too.
    if (hasGraphic)
        return face;
    return state.hasNotSelected ? ButtonFace::NotSelected : ButtonFace::None;
}

}  // namespace controls
