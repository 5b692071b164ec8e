#pragma once

#include <QRect>
#include <QString>

namespace controls {

// A hint a window may lend a value field to show the accepted range in, instead of the field's
// own tooltip: a balloon or a status panel of the window's choosing.
class LimitsHint {
public:
    virtual ~LimitsHint() = default;
    virtual void setTitle(const QString& title) = 0;
    // `area` is the field's client area in screen coordinates.
    virtual void showOver(const QRect& area) = 0;
    virtual void hide() = 0;
};

}  // namespace controls
