#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace app {

// The main window's stored geometry, as it is applied when the window is built: width, height,
// left and top are read and applied one after the other; the first that would put the window
// beyond the screen's right or bottom edge maximises it instead, and the keys after it are not
// read. A stored size below one pixel, or a position left of or above the screen, is taken as
// missing: the file may hold anything, and such a window could not be reached.
struct StoredGeometry {
    QRect rect;
    bool maximised = false;
};

// `readKey` answers a key of "Velmor.ini" with its default when the key is missing or is not a
// number.
using GeometryKeyReader = std::function<int(const QString& key, int defaultValue)>;

inline constexpr int kDefaultMainWidth = 1024;
inline constexpr int kDefaultMainHeight = 768;

StoredGeometry applyStoredGeometry(const QRect& current, const QSize& screen,
                                   const GeometryKeyReader& readKey);

// The live-value window's stored position (ShowLeft, ShowTop), each coordinate on its own: one
// that lies off the screen keeps the window's current one. Whether the whole window fits is the
// window's own placement rule.
QPoint storedLiveValuePosition(const QPoint& current, const QSize& screen,
                               const GeometryKeyReader& readKey);

}  // namespace app
