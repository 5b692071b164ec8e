#pragma once

#include <QPainter>

namespace controls {

// Keeps a painter's settings (opacity, hints, pens, transforms) changed only inside a scope.
class PainterStateGuard {
public:
    explicit PainterStateGuard(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~PainterStateGuard() { painter_.restore(); }
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter& painter_;
};

}  // namespace controls
