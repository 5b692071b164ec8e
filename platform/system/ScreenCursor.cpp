/*
 * Provides a cursor that stores the last shape set, so CursorOverride can save and restore without
 * a display.
 */
#include "platform/system/ScreenCursor.h"

namespace platform {

ScreenCursor& ScreenCursor::headless() {
    struct Remembered final : ScreenCursor {
        CursorShape current = CursorShape::Default;
        void set(CursorShape s) override { current = s; }
        CursorShape shape() const override { return current; }
    };
    static Remembered cursor;
    return cursor;
}

}  // namespace platform
