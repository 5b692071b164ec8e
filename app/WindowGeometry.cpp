/*
 * Checks each stored value against the screen before applying it. Values accepted before a failed
 * check stay in the returned rectangle, beside the maximised flag.
 */
#include "app/WindowGeometry.h"

namespace app {

StoredGeometry applyStoredGeometry(const QRect& current, const QSize& screen,
                                   const GeometryKeyReader& readKey) {
    StoredGeometry result{current, false};
    QRect& rect = result.rect;
    const auto fits = [&](bool inside) {
        result.maximised = !inside;
        return inside;
    };
    const int width = readKey(QStringLiteral("MainWidth"), kDefaultMainWidth);
    if (!fits(width <= screen.width()))
        return result;
    rect.setWidth(width);
    const int height = readKey(QStringLiteral("MainHeight"), kDefaultMainHeight);
    if (!fits(height <= screen.height()))
        return result;
    rect.setHeight(height);
    const int left = readKey(QStringLiteral("MainLeft"), rect.left());
    // Uses the width accepted above: on a screen 1920 wide, a width of 1024 allows a left of up to
    // 896, where the edges just meet.
    if (!fits(left + rect.width() <= screen.width()))
        return result;
    rect.moveLeft(left);
    const int top = readKey(QStringLiteral("MainTop"), rect.top());
    if (!fits(top + rect.height() <= screen.height()))
        return result;
    rect.moveTop(top);
    return result;
}

}  // namespace app
