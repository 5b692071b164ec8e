/*
 * Paints small status symbols, a key and a relay contact, on shaded round plates and saves each in
 * two states. drawKey and drawRelay both start from a transparent canvas, let drawPlate lay the
 * background and then draw the symbol over it. The key's state shows in the plate's colour alone,
 * the relay's also in the position of its blade.
 */
#include "tools/artwork/StatusArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "tools/artwork/ArtOutput.h"

namespace artwork {

namespace {

constexpr int kStatusSize = 32;

// Leaves its own pen and brush set on the painter, so the callers choose theirs again before they
// draw the symbol.
void drawPlate(QPainter& painter, int size, const QColor& colour) {
    const QPointF centre(size / 2.0, size / 2.0);
    const double radius = size / 2.0 - 1;
    painter.setPen(QPen(colour.darker(220), 1));
    QRadialGradient dome(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
    dome.setColorAt(0, colour.lighter(150));
    dome.setColorAt(1, colour.darker(140));
    painter.setBrush(dome);
    painter.drawEllipse(centre, radius, radius);
}

}  // namespace

QImage drawKey(int size, const QColor& plate) {
    QImage image = transparentCanvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPlate(painter, size, plate);
    // The bow on the left, the blade with two bits to the right.
    const double unit = size / 32.0;
    // The symbol is laid out on a 32 x 32 grid and scaled by `unit`, pen width included, so its
    // proportions hold at other sizes; at size 32 a unit is one pixel.
    painter.setPen(QPen(QColor(40, 40, 40), 1.2 * unit));
    painter.setBrush(QColor(235, 235, 235));
    // The bow reaches from x 5 to 15, which is where the blade begins.
    painter.drawEllipse(QPointF(10 * unit, 16 * unit), 5 * unit, 5 * unit);
    QPainterPath blade;
    // Runs clockwise from the upper left. The shank lies between y 14.5 and 17.5, centred on the
    // bow's 16, and the two bits hang down to 19.
    blade.moveTo(15 * unit, 14.5 * unit);
    blade.lineTo(26 * unit, 14.5 * unit);
    blade.lineTo(26 * unit, 19 * unit);
    blade.lineTo(23.5 * unit, 19 * unit);
    blade.lineTo(23.5 * unit, 17.5 * unit);
    blade.lineTo(21 * unit, 17.5 * unit);
    blade.lineTo(21 * unit, 19 * unit);
    blade.lineTo(18.5 * unit, 19 * unit);
    blade.lineTo(18.5 * unit, 17.5 * unit);
    blade.lineTo(15 * unit, 17.5 * unit);
    blade.closeSubpath();
    painter.drawPath(blade);
    // Without a brush the smaller circle is only an outline, the hole in the bow.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(10 * unit, 16 * unit), 1.8 * unit, 1.8 * unit);
    return image;
}

QImage drawRelay(int size, bool closed, const QColor& light) {
    QImage image = transparentCanvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPlate(painter, size, light);
    const double unit = size / 32.0;
    painter.setPen(QPen(QColor(30, 30, 30), 2 * unit, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5 * unit, 20 * unit), QPointF(11 * unit, 20 * unit));
    painter.drawLine(QPointF(21 * unit, 20 * unit), QPointF(27 * unit, 20 * unit));
    // The blade pivots at the left contact: level when closed, raised when open.
    const QPointF pivot(11 * unit, 20 * unit);
    // Closed, the blade spans the gap from x 11 to 21; open, it rises 9 units over 9, at 45
    // degrees, and stays clear of the right contact.
    painter.drawLine(pivot, closed ? QPointF(21 * unit, 20 * unit) : QPointF(20 * unit, 11 * unit));
    painter.setBrush(QColor(30, 30, 30));
    // Drawn last, so that the dots cover the ends of the leads and of the blade.
    for (const QPointF& contact : {pivot, QPointF(21 * unit, 20 * unit)})
        painter.drawEllipse(contact, 1.5 * unit, 1.5 * unit);
    return image;
}

bool writeStatusPictures(const QString& folder) {
    const QColor green(60, 190, 70);
    const QColor grey(150, 150, 150);
    bool written = savePicture(drawKey(kStatusSize, green), folder, QStringLiteral("key-on"));
    // `&=` evaluates its right side even after a failure, so all four pictures are attempted.
    written &= savePicture(drawKey(kStatusSize, grey), folder, QStringLiteral("key-off"));
    written &= savePicture(drawRelay(kStatusSize, true, QColor(250, 200, 40)), folder,
                           QStringLiteral("relay-active"));
    written &=
        savePicture(drawRelay(kStatusSize, false, grey), folder, QStringLiteral("relay-rest"));
    return written;
}

}  // namespace artwork
