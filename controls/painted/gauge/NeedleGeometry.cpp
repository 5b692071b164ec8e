/*
 * Turns gauge settings into the needle's triangle and the hub's rectangle in whole pixels.
 * needleGeometry first derives length, hub radius and angle, then places each point around the
 * centre through needlePoint. The order matters, since the hub radius is a share of the length.
 */
#include "controls/painted/gauge/NeedleGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/text/NumberText.h"

namespace controls {

float needleAngle(int startAngle, int endAngle, int value, int maxValue) {
    if (maxValue == 0)
        return float(startAngle);
    // From 45 to 315 with value 50 of 100 this gives 45 + 270 * 50 / 100 = 180. The double keeps
    // the subtraction and product from overflowing an int; value is not clamped here.
    return float(startAngle + (double(endAngle) - startAngle) * value / maxValue);
}

float degreesToRadians(float degrees) {
    constexpr float kRadiansPerDegree = float(std::numbers::pi / 180);
    return degrees * kRadiansPerDegree;
}

QPointF exactNeedlePoint(QPoint centre, float radians, double radius) {
    // Screen y grows downwards, so 0 radians lands below the centre.
    return QPointF(centre.x() - radius * std::sin(double(radians)),
                   centre.y() + radius * std::cos(double(radians)));
}

QPoint needlePoint(QPoint centre, float radians, float radius) {
    const QPointF exact = exactNeedlePoint(centre, radians, radius);
    return QPoint(platform::truncToInt32(exact.x()), platform::truncToInt32(exact.y()));
}

NeedleGeometry needleGeometry(const NeedleSettings& settings) {
    NeedleGeometry g;
    g.centre = settings.centre;
    const int smallerSide = std::min(settings.dialSize.width(), settings.dialSize.height());
    // A 200 × 150 dial with raggio 40 gives length 60, and raggioPallino 10 then gives hub radius
    // 6.
    g.length = float(double(smallerSide) * settings.raggio * 0.01);
    g.hubRadius = float(double(settings.raggioPallino) * g.length * 0.01);
    g.angle =
        needleAngle(settings.startAngle, settings.endAngle, settings.value, settings.maxValue);

    const float theta = degreesToRadians(g.angle);
    const float w = degreesToRadians(float(settings.halfWidth));
    // The base corners sit on the hub's circle, halfWidth degrees either side of the needle's
    // direction.
    g.triangle = {needlePoint(g.centre, theta + w, g.hubRadius),
                  needlePoint(g.centre, theta, g.length),
                  needlePoint(g.centre, theta - w, g.hubRadius)};

    const auto truncated = [](double v) { return platform::truncToInt32(v); };
    const double r = g.hubRadius;
    // Centre 100 and radius 6 give edges 94 and 106, stored as 94 to 105 because QRect includes
    // its last pixel. Radius 0 gives an empty rectangle.
    const int left = truncated(g.centre.x() - r);
    const int top = truncated(g.centre.y() - r);
    const int right = truncated(g.centre.x() + r);
    const int bottom = truncated(g.centre.y() + r);
    // From its corners: a hub far larger than the dial would overflow a width.
    g.hub = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return g;
}

}  // namespace controls
