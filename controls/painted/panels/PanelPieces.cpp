/*
 * Computes where the eight border pieces go, from the panel's size and the pieces' own sizes
 * alone. Corners keep their own size in the panel's four corners; each edge fills the span between
 * its two corners and is as thick as its own picture.
 */
#include "controls/painted/panels/PanelPieces.h"

namespace controls {

namespace {

// The rectangles are thought of as (left, top, right, bottom) with the right and bottom edges
// excluded, so that pieces meet without overlapping.
QRect edges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace

PanelPieceRects panelPieceRects(QSize panel, const PanelPieceSizes& pieces) {
    const auto size = [&pieces](PanelPiece piece) { return pieces[int(piece)]; };
    const int w = panel.width();
    const int h = panel.height();
    const QSize tl = size(PanelPiece::TopLeft);
    const QSize tr = size(PanelPiece::TopRight);
    const QSize tc = size(PanelPiece::TopCenter);
    const QSize bl = size(PanelPiece::BottomLeft);
    const QSize br = size(PanelPiece::BottomRight);
    const QSize bc = size(PanelPiece::BottomCenter);
    const QSize cl = size(PanelPiece::CenterLeft);
    const QSize cr = size(PanelPiece::CenterRight);

    PanelPieceRects rects;
    rects[int(PanelPiece::TopLeft)] = edges(0, 0, tl.width(), tl.height());
    rects[int(PanelPiece::TopRight)] = edges(w - tr.width(), 0, w, tr.height());
    // With corners 10 and 20 wide and an edge picture 6 high, a panel 100 wide gives left 10,
    // width 70 and height 6; a panel 25 wide gives width -5, which the caller has to skip.
    rects[int(PanelPiece::TopCenter)] = edges(tl.width(), 0, w - tr.width(), tc.height());
    rects[int(PanelPiece::BottomLeft)] = edges(0, h - bl.height(), bl.width(), h);
    rects[int(PanelPiece::BottomRight)] = edges(w - br.width(), h - br.height(), w, h);
    rects[int(PanelPiece::BottomCenter)] = edges(bl.width(), h - bc.height(), w - br.width(), h);
    rects[int(PanelPiece::CenterLeft)] = edges(0, tl.height(), cl.width(), h - bl.height());
    rects[int(PanelPiece::CenterRight)] = edges(w - cr.width(), tr.height(), w, h - br.height());
    return rects;
}

}  // namespace controls
