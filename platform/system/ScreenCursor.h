#pragma once

#include "platform/Seam.h"

namespace platform {

enum class CursorShape { Default, Busy };

// The one cursor shown over every window of the program. Setting a shape replaces the previous
// one: two "busy" calls are undone by a single "default".
class ScreenCursor {
public:
    virtual ~ScreenCursor() = default;
    virtual void set(CursorShape shape) = 0;
    virtual CursorShape shape() const = 0;

    // Without a user interface the shape is only remembered.
    static ScreenCursor& headless();
};

// Shows `shape` for a scope and puts back the shape it found, on every way out.
class CursorOverride {
public:
    explicit CursorOverride(CursorShape shape = CursorShape::Busy)
        : previous_(Seam<ScreenCursor>::get().shape()) {
        Seam<ScreenCursor>::get().set(shape);
    }
    ~CursorOverride() { Seam<ScreenCursor>::get().set(previous_); }
    CursorOverride(const CursorOverride&) = delete;
    CursorOverride& operator=(const CursorOverride&) = delete;

private:
    CursorShape previous_;
};

}  // namespace platform
