/*
 * Works out where the windows open from stored numbers, read through a callback so that no file is
 * touched here. The main window's four values are checked in turn against the screen, each
 * building on the rectangle left by the one before. The live-value window's two coordinates are
 * checked independently.
 */
#include "app/main/WindowGeometry.h"

namespace app {

namespace {

// A stored size that is not a size is the key's default.
int storedSize(const GeometryKeyReader& readKey, const QString& key, int defaultValue) {
    const int value = readKey(key, defaultValue);
    return value > 0 ? value : defaultValue;
}

// A stored position before the screen's start is the key's default.
int storedStart(const GeometryKeyReader& readKey, const QString& key, int defaultValue) {
    const int value = readKey(key, defaultValue);
    return value >= 0 ? value : defaultValue;
}

// In 64 bits: a stored position near the integer limit must not wrap round onto the screen.
bool endsWithin(int start, int extent, int screenExtent) {
    return qint64(start) + qint64(extent) <= qint64(screenExtent);
}

}  // namespace

StoredGeometry applyStoredGeometry(const QRect& current, const QSize& screen,
                                   const GeometryKeyReader& readKey) {
    StoredGeometry result{current, false};
    QRect& rect = result.rect;
    // Records the outcome as it tests, so each early return already carries the right maximised
    // flag.
    const auto fits = [&](bool inside) {
        result.maximised = !inside;
        return inside;
    };
    const int width = storedSize(readKey, QStringLiteral("MainWidth"), kDefaultMainWidth);
    if (!fits(width <= screen.width()))
        return result;
    // Must precede the check of the left position, which uses this width.
    rect.setWidth(width);
    const int height = storedSize(readKey, QStringLiteral("MainHeight"), kDefaultMainHeight);
    if (!fits(height <= screen.height()))
        return result;
    rect.setHeight(height);
    const int left = storedStart(readKey, QStringLiteral("MainLeft"), rect.left());
    // A width of 1024 at left 300 ends at 1324: on a 1280 screen the window is maximised and the
    // rectangle keeps its current left. Ending exactly at the edge still fits.
    if (!fits(endsWithin(left, rect.width(), screen.width())))
        return result;
    rect.moveLeft(left);
    const int top = storedStart(readKey, QStringLiteral("MainTop"), rect.top());
    if (!fits(endsWithin(top, rect.height(), screen.height())))
        return result;
    rect.moveTop(top);
    return result;
}

QPoint storedLiveValuePosition(const QPoint& current, const QSize& screen,
                               const GeometryKeyReader& readKey) {
    const auto onScreen = [&](const QString& key, int currentValue, int screenExtent) {
        const int value = readKey(key, currentValue);
        // A value equal to the extent is already off the screen, as the last pixel is one less.
        return value >= 0 && value < screenExtent ? value : currentValue;
    };
    return {onScreen(QStringLiteral("ShowLeft"), current.x(), screen.width()),
            onScreen(QStringLiteral("ShowTop"), current.y(), screen.height())};
}

}  // namespace app
