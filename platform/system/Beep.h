#pragma once

#include "platform/Seam.h"

namespace platform {

enum class BeepKind { Default, Stop, Exclamation };

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep(BeepKind kind) = 0;

    // Without a user interface a beep is silent.
    static Beeper& headless();
};

inline void beep(BeepKind kind) {
    Seam<Beeper>::get().beep(kind);
}

}  // namespace platform
