/*
 * Runs chooseButtonFace through a table of button states and compares the face it picks with the
 * one written in each row. The rows fix the precedence: being disabled overrules selection,
 * selection overrules hover, and hover or accepted keyboard focus overrules the normal face. They
 * also fix what happens when the chosen face has no picture. The choice depends on plain flags, so
 * no widget is created.
 */
#include <gtest/gtest.h>

#include "controls/painted/buttons/ButtonFace.h"

namespace {

using controls::ButtonFace;
using controls::ButtonFaceState;
using controls::chooseButtonFace;

struct Pictures {
    bool selected;
    bool focused;
    bool notSelected;
};
constexpr Pictures kAll{true, true, true};
constexpr Pictures kNoFocused{true, false, true};
constexpr Pictures kNoSelected{false, true, true};
// Lacks only the normal picture, which tells apart a face chosen for its own picture from one that
// ends as None because nothing is left to fall back to.
constexpr Pictures kOnlyChosen{true, true, false};
constexpr Pictures kNone{false, false, false};

TEST(ButtonFace, FollowsSelectionThenHoverOrKeyboardFocusThenTheNormalFace) {
    struct Case {
        const char* what;
        bool enabled;
        bool selected;
        bool hovered;
        bool focused;
        bool focusWithKey;
        Pictures pictures;
        ButtonFace expected;
    };
    // The five flags stand in the order enabled, selected, hovered, focused, focusWithKey. A
    // missing selected or focused picture leads to the normal face, not to the next one in
    // precedence.
    const Case cases[] = {
        {"normal", true, false, false, false, true, kAll, ButtonFace::NotSelected},
        {"selected", true, true, false, false, true, kAll, ButtonFace::Selected},
        {"hovered", true, false, true, false, true, kAll, ButtonFace::Focused},
        {"hover over a selected button", true, true, true, false, true, kAll, ButtonFace::Selected},
        {"keyboard focus", true, false, false, true, true, kAll, ButtonFace::Focused},
        {"keyboard focus ignored", true, false, false, true, false, kAll, ButtonFace::NotSelected},
        {"hover counts without FocusWithKey", true, false, true, true, false, kAll,
         ButtonFace::Focused},
        {"disabled and selected", false, true, false, false, true, kAll, ButtonFace::NotSelected},
        {"disabled, hovered and focused", false, false, true, true, true, kAll,
         ButtonFace::NotSelected},
        {"hover without a focused picture", true, false, true, false, true, kNoFocused,
         ButtonFace::NotSelected},
        {"selected without a selected picture", true, true, false, false, true, kNoSelected,
         ButtonFace::NotSelected},
        {"chosen picture present, normal one empty", true, true, false, false, true, kOnlyChosen,
         ButtonFace::Selected},
        {"normal face chosen but empty", true, false, false, false, true, kOnlyChosen,
         ButtonFace::None},
        {"no pictures at all", true, true, true, true, true, kNone, ButtonFace::None},
    };
    for (const Case& c : cases) {
        ButtonFaceState state;
        state.enabled = c.enabled;
        state.selected = c.selected;
        state.mouseInside = c.hovered;
        state.focused = c.focused;
        state.focusWithKey = c.focusWithKey;
        state.hasSelected = c.pictures.selected;
        state.hasFocused = c.pictures.focused;
        state.hasNotSelected = c.pictures.notSelected;
        EXPECT_EQ(chooseButtonFace(state), c.expected) << c.what;
    }
}

}  // namespace
