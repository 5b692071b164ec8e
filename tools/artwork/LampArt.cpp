/*
 * Paints a round lamp as a shaded dome with a darker rim and saves it in red and in gray. Each
 * drawLamp call starts from its own transparent canvas, so the two pictures share nothing but
 * their size.
 */
#include "tools/artwork/LampArt.h"

#include <QPainter>
#include <QRadialGradient>

#include "tools/artwork/ArtOutput.h"

namespace artwork {

namespace {

constexpr int kLampSize = 23;

}  // namespace

QImage drawLamp(int size, const QColor& colour) {
    QImage image = transparentCanvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    // Leaves room for the outline, which reaches half a pen width beyond the radius: at size 23
    // the radius is 10.5 and the rim ends 11 from the centre at 11.5.
    const double radius = size / 2.0 - 1;
    painter.setPen(QPen(colour.darker(250), 1));
    // A highlight up and to the left makes the lamp read as a dome, lit or not.
    QRadialGradient dome(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
    dome.setColorAt(0, colour.lighter(170));
    dome.setColorAt(0.45, colour);
    dome.setColorAt(1, colour.darker(200));
    painter.setBrush(dome);
    painter.drawEllipse(centre, radius, radius);
    return image;
}

bool writeLamps(const QString& folder) {
    const bool red =
        savePicture(drawLamp(kLampSize, QColor(235, 30, 30)), folder, QStringLiteral("led-red"));
    const bool gray =
        savePicture(drawLamp(kLampSize, QColor(120, 120, 120)), folder, QStringLiteral("led-gray"));
    return red && gray;
}

}  // namespace artwork
