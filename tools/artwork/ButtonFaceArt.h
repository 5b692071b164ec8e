#pragma once

#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

namespace artwork {

enum class FaceState { Normal, Focused, Selected };

// Draws a command's symbol into the glyph area of a face. The state lets a glyph follow the
// face's tint.
using GlyphPainter = std::function<void(QPainter& painter, const QRectF& area, FaceState state)>;

// One family of button faces: <name>-normal, <name>-focused and <name>-selected. A face with a
// glyph keeps its left `glyphWidth` pixels for it; the rest stays plain for the caption.
struct FaceFamily {
    QString name;
    QSize size;
    int glyphWidth = 0;
    GlyphPainter glyph;
};

// Every face of the program; commands add their glyph faces here.
std::vector<FaceFamily> buttonFaces();

QImage drawButtonFace(const FaceFamily& family, FaceState state);

QString faceStateName(FaceState state);

bool writeButtonFaces(const QString& folder);

}  // namespace artwork
