#pragma once

#include "platform/system/ScreenCursor.h"

namespace platform::gui {

// Keeps at most one application override cursor: Qt's overrides stack, the program's cursor
// does not.
class QtScreenCursor final : public ScreenCursor {
public:
    void set(CursorShape shape) override;
    CursorShape shape() const override;
};

}  // namespace platform::gui
