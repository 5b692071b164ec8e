/*
 * Supplies a beeper that does nothing, one static instance for every caller.
 */
#include "platform/system/Beep.h"

namespace platform {

Beeper& Beeper::headless() {
    struct Silent final : Beeper {
        void beep(BeepKind) override {}
    };
    static Silent silent;
    return silent;
}

}  // namespace platform
