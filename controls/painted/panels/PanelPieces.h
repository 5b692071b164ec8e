#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace controls {

// The eight border pieces of a picture panel, in the order they are drawn.
enum class PanelPiece {
    TopLeft,
    TopRight,
    TopCenter,
    BottomLeft,
    BottomRight,
    BottomCenter,
    CenterLeft,
    CenterRight,
};
inline constexpr int kPanelPieceCount = 8;

using PanelPieceSizes = std::array<QSize, kPanelPieceCount>;
using PanelPieceRects = std::array<QRect, kPanelPieceCount>;

// Where each piece goes on a panel of `panel` size, indexed by PanelPiece. An empty piece has
// size (0, 0) and takes no room from the others. Edges between corners that overlap come out
// with no positive width or height.
PanelPieceRects panelPieceRects(QSize panel, const PanelPieceSizes& pieces);

inline bool isPanelCorner(PanelPiece piece) {
    return piece == PanelPiece::TopLeft || piece == PanelPiece::TopRight ||
           piece == PanelPiece::BottomLeft || piece == PanelPiece::BottomRight;
}

}  // namespace controls
