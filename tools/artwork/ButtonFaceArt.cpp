/*
 * Paints the button pictures and saves one PNG for each family and state. buttonFaces() lists the
 * families, drawButtonFace() paints the body, the highlight and then the optional glyph, and
 * writeButtonFaces() runs through every pair. coloursOf() is the one source of colour for both
 * body and glyph, which keeps them matched in each state. Glyphs are stored as functions that
 * receive the painter, the area and the state, so they scale with the area they are given.
 */
#include "tools/artwork/ButtonFaceArt.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "controls/painted/Colors.h"
#include "tools/artwork/ArtOutput.h"

namespace artwork {

namespace {

// coloursOf() fills these by position, so a changed order here would silently swap colours.
struct FaceColours {
    QColor top;
    QColor bottom;
    QColor border;
    QColor highlight;
    QColor glyph;
};

QColor mix(const QColor& a, const QColor& b, double towardB) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * towardB),
                            float(a.greenF() + (b.greenF() - a.greenF()) * towardB),
                            float(a.blueF() + (b.blueF() - a.blueF()) * towardB));
}

// Normal leaves the switch and shares the final return, so there is a result on every path.
FaceColours coloursOf(FaceState state) {
    const QColor white(255, 255, 255);
    const QColor accent = controls::fromTColor(platform::kAccentColour);
    switch (state) {
        case FaceState::Focused:
            return {white, QColor(0xEC, 0xF0, 0xF5), QColor(0x7F, 0x8E, 0x9E),
                    QColor(255, 255, 255, 200), QColor(0x2E, 0x3A, 0x47)};
        case FaceState::Selected:
            // The selected tints all derive from the accent colour, so they follow a change of it.
            return {mix(white, accent, 0.10), mix(white, accent, 0.30), accent.darker(120),
                    QColor(255, 255, 255, 150), accent.darker(140)};
        case FaceState::Normal:
            break;
    }
    return {QColor(0xF8, 0xF9, 0xFA), QColor(0xD9, 0xDF, 0xE6), QColor(0x8C, 0x98, 0xA5),
            QColor(255, 255, 255, 170), QColor(0x3B, 0x46, 0x52)};
}

// A solid triangle whose tip points along `direction`, centred on `centre`; `size` is the
// smaller side of the area it stands in.
QPainterPath triangle(QPointF centre, double size, Qt::ArrowType direction) {
    // In a 32-pixel area the triangle is about 14 pixels across its base and 8 deep.
    const double halfBase = size * 0.22;
    const double halfDepth = size * 0.13;
    const bool vertical = direction == Qt::UpArrow || direction == Qt::DownArrow;
    // Picture coordinates grow to the right and downward, so up and left are the negative
    // directions.
    const double sign = direction == Qt::UpArrow || direction == Qt::LeftArrow ? -1.0 : 1.0;
    // Offsets along the arrow and across it, turned into the picture's x and y.
    const auto at = [&](double along, double across) {
        return vertical ? QPointF(centre.x() + across, centre.y() + along)
                        : QPointF(centre.x() + along, centre.y() + across);
    };
    QPainterPath arrow;
    arrow.moveTo(at(sign * halfDepth, 0));
    arrow.lineTo(at(-sign * halfDepth, halfBase));
    arrow.lineTo(at(-sign * halfDepth, -halfBase));
    arrow.closeSubpath();
    return arrow;
}

GlyphPainter arrowGlyph(Qt::ArrowType direction) {
    // The direction is captured by value because the function outlives this call.
    return [direction](QPainter& painter, const QRectF& area, FaceState state) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(coloursOf(state).glyph);
        painter.drawPath(triangle(area.center(), std::min(area.width(), area.height()), direction));
    };
}

// Stepping to a marker: the marker's bar with the triangle that leads to it, the way players
// draw "skip to the previous / next".
GlyphPainter markerStepGlyph(Qt::ArrowType direction) {
    return [direction](QPainter& painter, const QRectF& area, FaceState state) {
        const double size = std::min(area.width(), area.height());
        const double sign = direction == Qt::LeftArrow ? -1.0 : 1.0;
        // The triangle moves back by 0.06 of the size to make room for the bar ahead of its tip,
        // which keeps the pair roughly centred. For "next" on a 91x51 face, the triangle's centre
        // is at 45.5 - 3.06 = 42.44, its tip at 49.07 and the bar's middle at 52.13.
        const QPointF tipCentre = area.center() - QPointF(sign * size * 0.06, 0);
        const double barX = tipCentre.x() + sign * size * 0.19;
        const double barHalfHeight = size * 0.22;
        // A whole width of at least 2 keeps the bar visible on small faces; 51 gives round(3.06) =
        // 3.
        const double barWidth = std::max(2.0, std::round(size * 0.06));
        painter.setPen(Qt::NoPen);
        painter.setBrush(coloursOf(state).glyph);
        painter.drawPath(triangle(tipCentre, size, direction));
        painter.drawRect(QRectF(barX - barWidth / 2, area.center().y() - barHalfHeight, barWidth,
                                2 * barHalfHeight));
    };
}

}  // namespace

std::vector<FaceFamily> buttonFaces() {
    // The names become the first part of the file names. An empty glyph leaves the face plain, and
    // in the families with a glyph the glyph width equals the face width, so the symbol sits in
    // the middle.
    return {
        {QStringLiteral("button-83x64"), QSize(83, 64), 0, {}},
        {QStringLiteral("button-245x64"), QSize(245, 64), 0, {}},
        {QStringLiteral("button-150x64"), QSize(150, 64), 0, {}},
        {QStringLiteral("button-91x51"), QSize(91, 51), 0, {}},
        {QStringLiteral("stepper-up"), QSize(32, 32), 32, arrowGlyph(Qt::UpArrow)},
        {QStringLiteral("stepper-down"), QSize(32, 32), 32, arrowGlyph(Qt::DownArrow)},
        {QStringLiteral("arrow-left"), QSize(45, 51), 45, arrowGlyph(Qt::LeftArrow)},
        {QStringLiteral("arrow-right"), QSize(45, 51), 45, arrowGlyph(Qt::RightArrow)},
        {QStringLiteral("marker-previous"), QSize(91, 51), 91, markerStepGlyph(Qt::LeftArrow)},
        {QStringLiteral("marker-next"), QSize(91, 51), 91, markerStepGlyph(Qt::RightArrow)},
    };
}

// These words end the file names, so changing one renames the pictures.
QString faceStateName(FaceState state) {
    switch (state) {
        case FaceState::Focused:
            return QStringLiteral("focused");
        case FaceState::Selected:
            return QStringLiteral("selected");
        case FaceState::Normal:
            break;
    }
    return QStringLiteral("normal");
}

QImage drawButtonFace(const FaceFamily& family, FaceState state) {
    QImage face = transparentCanvas(family.size.width(), family.size.height());
    const FaceColours colours = coloursOf(state);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);

    // The 1-pixel lines run through pixel centres so that they stay sharp.
    const QRectF outline = QRectF(face.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The limit of 6 applies from a height of 30 pixels, so every current family gets it; only
    // lower faces would get rounder corners scaled to their height.
    const double radius = std::min(6.0, family.size.height() / 5.0);
    QLinearGradient body(outline.topLeft(), outline.bottomLeft());
    body.setColorAt(0, colours.top);
    body.setColorAt(1, colours.bottom);
    painter.setPen(QPen(colours.border, 1));
    painter.setBrush(body);
    painter.drawRoundedRect(outline, radius, radius);

    painter.setPen(QPen(colours.highlight, 1));
    // Without this the second rectangle would be filled with the body gradient again.
    painter.setBrush(Qt::NoBrush);
    // Insetting by 1 pixel and taking 1 off the radius keeps the highlight parallel to the border
    // round the corners.
    painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), radius - 1, radius - 1);

    // An empty std::function throws when called, so plain faces must skip this. The glyph comes
    // last and may change the pen and brush freely.
    if (family.glyph)
        family.glyph(painter, QRectF(0, 0, family.glyphWidth, family.size.height()), state);
    return face;
}

bool writeButtonFaces(const QString& folder) {
    bool ok = true;
    for (const FaceFamily& family : buttonFaces()) {
        for (FaceState state : {FaceState::Normal, FaceState::Focused, FaceState::Selected}) {
            // Saving stands before "&& ok" so that one failure does not stop the remaining
            // pictures from being written.
            ok = savePicture(drawButtonFace(family, state), folder,
                             family.name + QLatin1Char('-') + faceStateName(state)) &&
                 ok;
        }
    }
    return ok;
}

}  // namespace artwork
