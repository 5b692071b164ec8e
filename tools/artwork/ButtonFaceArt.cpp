#include "tools/artwork/ButtonFaceArt.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>

#include "controls/painted/Colors.h"
#include "tools/artwork/ArtOutput.h"

namespace artwork {

namespace {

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

FaceColours coloursOf(FaceState state) {
    const QColor white(255, 255, 255);
    const QColor accent = controls::fromTColor(platform::kAccentColour);
    switch (state) {
        case FaceState::Focused:
            return {white, QColor(0xEC, 0xF0, 0xF5), QColor(0x7F, 0x8E, 0x9E),
                    QColor(255, 255, 255, 200), QColor(0x2E, 0x3A, 0x47)};
        case FaceState::Selected:
            return {mix(white, accent, 0.10), mix(white, accent, 0.30), accent.darker(120),
                    QColor(255, 255, 255, 150), accent.darker(140)};
        case FaceState::Normal:
            break;
    }
    return {QColor(0xF8, 0xF9, 0xFA), QColor(0xD9, 0xDF, 0xE6), QColor(0x8C, 0x98, 0xA5),
            QColor(255, 255, 255, 170), QColor(0x3B, 0x46, 0x52)};
}

GlyphPainter arrowGlyph(bool up) {
    return [up](QPainter& painter, const QRectF& area, FaceState state) {
        const QPointF c = area.center();
        const double halfWidth = area.width() * 0.22;
        const double halfHeight = area.height() * 0.13;
        const double tipY = up ? c.y() - halfHeight : c.y() + halfHeight;
        const double baseY = up ? c.y() + halfHeight : c.y() - halfHeight;
        QPainterPath arrow;
        arrow.moveTo(c.x(), tipY);
        arrow.lineTo(c.x() + halfWidth, baseY);
        arrow.lineTo(c.x() - halfWidth, baseY);
        arrow.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(coloursOf(state).glyph);
        painter.drawPath(arrow);
    };
}

}  // namespace

std::vector<FaceFamily> buttonFaces() {
    return {
        {QStringLiteral("button-83x64"), QSize(83, 64), 0, {}},
        {QStringLiteral("button-245x64"), QSize(245, 64), 0, {}},
        {QStringLiteral("button-150x64"), QSize(150, 64), 0, {}},
        {QStringLiteral("button-91x51"), QSize(91, 51), 0, {}},
        {QStringLiteral("stepper-up"), QSize(32, 32), 32, arrowGlyph(true)},
        {QStringLiteral("stepper-down"), QSize(32, 32), 32, arrowGlyph(false)},
    };
}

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
    const double radius = std::min(6.0, family.size.height() / 5.0);
    QLinearGradient body(outline.topLeft(), outline.bottomLeft());
    body.setColorAt(0, colours.top);
    body.setColorAt(1, colours.bottom);
    painter.setPen(QPen(colours.border, 1));
    painter.setBrush(body);
    painter.drawRoundedRect(outline, radius, radius);

    painter.setPen(QPen(colours.highlight, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), radius - 1, radius - 1);

    if (family.glyph)
        family.glyph(painter, QRectF(0, 0, family.glyphWidth, family.size.height()), state);
    return face;
}

bool writeButtonFaces(const QString& folder) {
    bool ok = true;
    for (const FaceFamily& family : buttonFaces()) {
        for (FaceState state : {FaceState::Normal, FaceState::Focused, FaceState::Selected}) {
            ok = savePicture(drawButtonFace(family, state), folder,
                             family.name + QLatin1Char('-') + faceStateName(state)) &&
                 ok;
        }
    }
    return ok;
}

}  // namespace artwork
