#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <array>

namespace controls {

// Where a gauge's needle and hub go. The gauge, its tests and the dial artwork all measure with
// these functions, so that a scale's ticks sit exactly where the needle points.
//
// Angles are in degrees from straight down, growing clockwise on the screen (90 points left,
// 180 up). Lengths and angles are single-precision, as the gauge has always computed them, so
// that truncated pixel positions come out the same.

struct NeedleSettings {
    int startAngle = 0;
    int endAngle = 0;
    int maxValue = 100;
    int value = 0;
    // Half the needle's base angle, in degrees.
    int halfWidth = 30;
    // Needle length in percent of the dial's smaller side.
    int raggio = 0;
    // Hub radius in percent of the needle length.
    int raggioPallino = 0;
    QPoint centre;
    QSize dialSize;
};

struct NeedleGeometry {
    float angle = 0;
    float length = 0;
    float hubRadius = 0;
    QPoint centre;
    // Base corner, tip, other base corner.
    std::array<QPoint, 3> triangle;
    // Right and bottom edges excluded.
    QRect hub;

    QPoint tip() const { return triangle[1]; }
};

// The needle angle for `value`. A zero `maxValue` gives `startAngle` rather than 0 / 0.
float needleAngle(int startAngle, int endAngle, int value, int maxValue);

float degreesToRadians(float degrees);

// The point at `radians` and `radius` from `centre`, each coordinate truncated toward zero.
QPoint needlePoint(QPoint centre, float radians, float radius);
// The same point before truncation, for drawing that is smoother than whole pixels.
QPointF exactNeedlePoint(QPoint centre, float radians, double radius);

NeedleGeometry needleGeometry(const NeedleSettings& settings);

}  // namespace controls
