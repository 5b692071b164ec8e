/*
 * Paints a rounded panel frame with a soft shadow and cuts it into border pieces, once as thin
 * lines and once as a solid band. For each style writeSet has drawFrame paint the whole picture,
 * shadow first, then copies the pieces out and saves them. Because the pieces come from one
 * painting, neighbours continue each other at the cuts.
 */
#include "tools/artwork/PanelFrameArt.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>

#include "tools/artwork/ArtOutput.h"

namespace artwork {

namespace {

constexpr int kPiece = 12;
// The frame is drawn whole on a 3 x 3 grid of pieces and cut up; the middle piece is never
// used, since a panel's inside shows its own painting.
constexpr int kWhole = 3 * kPiece;
constexpr double kShadow = 4;
// Keeps the frame's rounded corner inside a corner piece: 12 - 4 - 0.5 gives 7.5, so the arc
// starts at 4 and ends at 11.5, short of the cut at 12.
constexpr double kRadius = kPiece - kShadow - 0.5;

// The odd-even rule counts the area within the inner outline twice and leaves it empty, so only
// the space between the two outlines is filled.
QPainterPath ring(const QRectF& outer, double outerRadius, const QRectF& inner,
                  double innerRadius) {
    QPainterPath path;
    path.addRoundedRect(outer, outerRadius, outerRadius);
    path.addRoundedRect(inner, innerRadius, innerRadius);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// A soft shadow falling a little downwards: layers that grow outwards and add up to the
// darkest tone next to the frame.
void drawShadow(QPainter& painter, const QRectF& frame) {
    QPainterPath inside;
    inside.addRoundedRect(frame, kRadius, kRadius);
    const std::array<int, 3> alphas{14, 22, 34};
    for (int i = 0; i < int(alphas.size()); ++i) {
        // Spreads 3, 2 and 1 go with alphas 14, 22 and 34. Moved down by 1, the widest layer ends
        // at 32 + 3 + 1 = 36, exactly the picture's lower edge; a larger spread would be cut off.
        const double spread = double(alphas.size()) - i;
        QPainterPath layer;
        layer.addRoundedRect(frame.adjusted(-spread, -spread + 1, spread, spread + 1),
                             kRadius + spread, kRadius + spread);
        // Without the subtraction the layers would also darken the transparent inside of the
        // frame.
        painter.fillPath(layer.subtracted(inside), QColor(20, 30, 40, alphas[i]));
    }
}

QImage drawFrame(bool forBlending) {
    QImage whole = transparentCanvas(kWhole, kWhole);
    QPainter painter(&whole);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame =
        QRectF(0, 0, kWhole, kWhole).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    drawShadow(painter, frame);
    if (forBlending) {
        // Blended over the parent, a band carries the frame better than a hairline.
        const QRectF bandInner = frame.adjusted(5, 5, -5, -5);
        painter.fillPath(ring(frame, kRadius, bandInner, kRadius - 5), QColor(0x34, 0x40, 0x4C));
        painter.setPen(QPen(QColor(255, 255, 255, 120), 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel outside the band's inner edge, the line covers just the innermost pixel of
        // the band.
        painter.drawRoundedRect(bandInner.adjusted(-0.5, -0.5, 0.5, 0.5), kRadius - 4.5,
                                kRadius - 4.5);
    } else {
        painter.setPen(QPen(QColor(0x8C, 0x98, 0xA5), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts this line on the pixels from 4 to 5 and the next one on 5 to
        // 6; on whole coordinates antialiasing would smear each over two pixels.
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
        painter.setPen(QPen(QColor(255, 255, 255, 190), 1));
        painter.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1.5, kRadius - 1.5);
    }
    return whole;
}

struct Piece {
    const char* name;
    int column;
    int row;
};

constexpr std::array<Piece, 8> kPieces{{{"top-left", 0, 0},
                                        {"top-center", 1, 0},
                                        {"top-right", 2, 0},
                                        {"center-left", 0, 1},
                                        {"center-right", 2, 1},
                                        {"bottom-left", 0, 2},
                                        {"bottom-center", 1, 2},
                                        {"bottom-right", 2, 2}}};

bool writeSet(const QString& folder, const QString& prefix, bool forBlending) {
    const QImage whole = drawFrame(forBlending);
    bool ok = true;
    for (const Piece& piece : kPieces) {
        const QImage cut = whole.copy(piece.column * kPiece, piece.row * kPiece, kPiece, kPiece);
        // The picture is saved before `ok` is looked at, so one failure does not keep the
        // remaining pieces from being written.
        ok = savePicture(cut, folder, prefix + QLatin1String(piece.name)) && ok;
    }
    return ok;
}

}  // namespace

bool writePanelFrames(const QString& folder) {
    const bool framed = writeSet(folder, QStringLiteral("frame-"), false);
    const bool blended = writeSet(folder, QStringLiteral("frame-blend-"), true);
    return framed && blended;
}

}  // namespace artwork
