#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace app {

// The main window's stored geometry, as it is applied when the window is built: width, height,
// left and top are read and applied one after the other; the first that would put the window
// beyond the screen maximises it instead, and the keys after it are not read.
struct StoredGeometry {
    QRect rect;
    bool maximised = false;
};

// `readKey` answers a key of "Velmor.ini" with its default when the key is missing.
using GeometryKeyReader = std::function<int(const QString& key, int defaultValue)>;

inline constexpr int kDefaultMainWidth = 1024;
inline constexpr int kDefaultMainHeight = 768;

StoredGeometry applyStoredGeometry(const QRect& current, const QSize& screen,
                                   const GeometryKeyReader& readKey);

}  // namespace app
