/*
 * Rings the program's beeps through Qt.
 */
#pragma once

#include "platform/system/Beep.h"

namespace platform::gui {

class QtBeeper final : public Beeper {
public:
    void beep(BeepKind kind) override;
};

}  // namespace platform::gui
