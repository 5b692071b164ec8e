/*
 * Paints the gauge dials without their needles and saves each as a PNG. dials() holds the designs,
 * and drawDial() turns one into a layout and paints it in layers: body, red band, ticks, labels.
 * Every position on the scale goes through angleOf() and pointAt(), which use the gauge's own
 * needle geometry, so the marks agree with where a needle points. Distances are given from the
 * bezel inward and shrink with the dial.
 */
#include "tools/artwork/DialArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

#include "controls/painted/gauge/NeedleGeometry.h"
#include "tools/artwork/ArtOutput.h"

namespace artwork {

namespace {

// A dial's parts at the size of the 200-pixel dials; smaller dials scale them, except the
// major ticks, which stay thick enough to read.
struct DialLayout {
    QPoint centre;
    double scale;
    double bezel;

    // Turns a distance inward from the bezel into a radius. 21 gives 99 - 21 = 78 on a 200-pixel
    // dial, and 70 - 21 * 0.715, about 55, on the 143-pixel one.
    double radius(double fromBezel) const { return bezel - fromBezel * scale; }
};

QPointF pointAt(const DialLayout& layout, double angleDegrees, double radius) {
    return controls::exactNeedlePoint(layout.centre,
                                      controls::degreesToRadians(float(angleDegrees)), radius);
}

double angleOf(const DialDesign& design, int value) {
    return controls::needleAngle(design.startAngle, design.endAngle, value, design.maxValue);
}

void drawBody(QPainter& painter, const DialLayout& layout) {
    const QPointF c = layout.centre;
    QLinearGradient rim(c - QPointF(layout.bezel, layout.bezel),
                        c + QPointF(layout.bezel, layout.bezel));
    rim.setColorAt(0, QColor(0xE3, 0xE7, 0xEB));
    rim.setColorAt(1, QColor(0x6C, 0x75, 0x80));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rim);
    painter.drawEllipse(c, layout.bezel, layout.bezel);

    // The face covers all but the outer 5 units of the rim disc, which remain visible as a ring.
    const double face = layout.radius(5);
    QRadialGradient light(c - QPointF(0, face * 0.3), face * 1.3);
    light.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    light.setColorAt(1, QColor(0xE2, 0xE6, 0xEA));
    painter.setPen(QPen(QColor(0x8E, 0x98, 0xA3), 1));
    painter.setBrush(light);
    painter.drawEllipse(c, face, face);
}

void drawRedBand(QPainter& painter, const DialDesign& design, const DialLayout& layout) {
    // A start of 0 means that the dial has no red band.
    if (design.redFrom <= 0)
        return;
    const double radius = layout.radius(14);
    const double from = angleOf(design, design.redFrom);
    const double to = angleOf(design, design.maxValue);
    // The arc is drawn as short lines of about half a degree, so 60 degrees take 120 steps; at
    // least 8 keep a short band smooth.
    const int steps = std::max(8, int(std::abs(to - from) * 2));
    QPainterPath band;
    band.moveTo(pointAt(layout, from, radius));
    for (int i = 1; i <= steps; ++i)
        band.lineTo(pointAt(layout, from + (to - from) * i / steps, radius));
    // Flat caps end the band exactly at its two values; other caps would run past them.
    painter.setPen(QPen(QColor(0xDC, 0x28, 0x2E), 6 * layout.scale, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(band);
}

void drawTicks(QPainter& painter, const DialDesign& design, const DialLayout& layout) {
    // The step must be above 0 or the loop never ends. A major tick appears only where a minor
    // step lands, so the major step should be a multiple of the minor one.
    for (int value = 0; value <= design.maxValue; value += design.minorStep) {
        const bool major = value % design.majorStep == 0;
        const double angle = angleOf(design, value);
        const double inner = layout.radius(major ? 21 : 17);
        const double outer = layout.radius(major ? 8 : 10);
        const QColor colour = major ? QColor(0x1D, 0x21, 0x26) : QColor(0x4A, 0x51, 0x59);
        painter.setPen(QPen(colour, major ? 3.0 : 1.5, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(pointAt(layout, angle, inner), pointAt(layout, angle, outer));
    }
}

void drawLabels(QPainter& painter, const DialDesign& design, const DialLayout& layout) {
    // The lower limits keep small dials readable: at 143 pixels the numbers get int(10.01) = 10,
    // while the unit below would get 7 and is raised to 8.
    painter.setFont(artFont(std::max(9, int(14 * layout.scale)), true));
    painter.setPen(QColor(0x2A, 0x2F, 0x35));
    const double radius = layout.radius(34);
    for (int value = 0; value <= design.maxValue; value += design.labelStep) {
        const QPointF at = pointAt(layout, angleOf(design, value), radius);
        const QRectF box(at - QPointF(20, 10), QSizeF(40, 20));
        // The divisor shortens the numbers, so 9000 with a divisor of 1000 reads 9.
        painter.drawText(box, Qt::AlignCenter, QString::number(value / design.labelDivisor));
    }
    painter.setFont(artFont(std::max(8, int(11 * layout.scale)), false));
    painter.setPen(QColor(0x6B, 0x71, 0x78));
    // The unit sits in the middle of the gap that the scale leaves open.
    const double gapMiddle = (design.startAngle + design.endAngle + 360) / 2.0;
    // Adding 360 to the start makes the gap one rising range from the end angle. 45 and 315 give
    // (315 + 405) / 2 = 360, and 90 and 335 give 392.5, which is 32.5 past a full turn.
    const QPointF unitAt = pointAt(layout, gapMiddle, layout.bezel * 0.42);
    painter.drawText(QRectF(unitAt - QPointF(60, 10), QSizeF(120, 20)), Qt::AlignCenter,
                     design.unit);
}

}  // namespace

std::vector<DialDesign> dials() {
    const QString rpm = QStringLiteral("rpm \u00D7 1000");
    return {
        {QStringLiteral("dial-rpm-9000"), 200, 45, 315, 9000, 500, 1000, 7000, 1000, 1000, rpm},
        {QStringLiteral("dial-rpm-10000"), 200, 90, 335, 10000, 500, 1000, 8000, 1000, 1000, rpm},
        {QStringLiteral("dial-trimmer"), 143, 0, 315, 100, 5, 10, 0, 1, 20, QStringLiteral("%")},
    };
}

QImage drawDial(const DialDesign& design) {
    QImage dial = transparentCanvas(design.size, design.size);
    QPainter painter(&dial);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Whole coordinates name pixels, as they do for the gauge's needle.
    painter.translate(0.5, 0.5);
    // The centre uses whole-number division, so 143 gives 71 and a bezel of 70. Taking 1 off keeps
    // the smoothed rim inside the canvas.
    const DialLayout layout{QPoint(design.size / 2, design.size / 2), design.size / 200.0,
                            design.size / 2 - 1.0};
    // The body is opaque and has to come first; the ticks follow the red band so that they stay
    // visible across it.
    drawBody(painter, layout);
    drawRedBand(painter, design, layout);
    drawTicks(painter, design, layout);
    drawLabels(painter, design, layout);
    return dial;
}

bool writeDials(const QString& folder) {
    bool ok = true;
    // As with the button faces, a failed save does not keep the other dials from being written.
    for (const DialDesign& design : dials())
        ok = savePicture(drawDial(design), folder, design.name) && ok;
    return ok;
}

}  // namespace artwork
