#include <gtest/gtest.h>

#include "controls/painted/panels/PanelPieces.h"

namespace {

using controls::PanelPiece;
using controls::panelPieceRects;
using controls::PanelPieceSizes;

// (left, top, right, bottom), right and bottom excluded.
QRect ltrb(int l, int t, int r, int b) {
    return QRect(l, t, r - l, b - t);
}

TEST(PanelPieces, CornersKeepTheirSizeAndEdgesFillBetweenThem) {
    PanelPieceSizes equal;
    equal.fill(QSize(12, 12));
    PanelPieceSizes unequal;
    unequal[int(PanelPiece::TopLeft)] = QSize(10, 8);
    unequal[int(PanelPiece::TopRight)] = QSize(6, 14);
    unequal[int(PanelPiece::TopCenter)] = QSize(1, 5);
    unequal[int(PanelPiece::BottomLeft)] = QSize(9, 7);
    unequal[int(PanelPiece::BottomRight)] = QSize(11, 13);
    unequal[int(PanelPiece::BottomCenter)] = QSize(3, 4);
    unequal[int(PanelPiece::CenterLeft)] = QSize(2, 1);
    unequal[int(PanelPiece::CenterRight)] = QSize(5, 2);
    PanelPieceSizes onlyCorners;
    onlyCorners.fill(QSize(0, 0));
    onlyCorners[int(PanelPiece::TopLeft)] = QSize(12, 12);
    onlyCorners[int(PanelPiece::BottomRight)] = QSize(12, 12);

    struct Case {
        const char* what;
        QSize panel;
        PanelPieceSizes pieces;
        PanelPiece piece;
        QRect expected;
    };
    const Case cases[] = {
        {"12 x 12 pieces: top edge", {100, 60}, equal, PanelPiece::TopCenter, ltrb(12, 0, 88, 12)},
        {"12 x 12 pieces: left edge",
         {100, 60},
         equal,
         PanelPiece::CenterLeft,
         ltrb(0, 12, 12, 48)},
        {"12 x 12 pieces: bottom-right corner",
         {100, 60},
         equal,
         PanelPiece::BottomRight,
         ltrb(88, 48, 100, 60)},
        {"12 x 12 pieces: right edge",
         {100, 60},
         equal,
         PanelPiece::CenterRight,
         ltrb(88, 12, 100, 48)},
        {"unequal: top-right corner",
         {100, 60},
         unequal,
         PanelPiece::TopRight,
         ltrb(94, 0, 100, 14)},
        {"unequal: top edge between the corners, own height",
         {100, 60},
         unequal,
         PanelPiece::TopCenter,
         ltrb(10, 0, 94, 5)},
        {"unequal: bottom edge", {100, 60}, unequal, PanelPiece::BottomCenter, ltrb(9, 56, 89, 60)},
        {"unequal: left edge below and above the left corners",
         {100, 60},
         unequal,
         PanelPiece::CenterLeft,
         ltrb(0, 8, 2, 53)},
        {"unequal: right edge below and above the right corners",
         {100, 60},
         unequal,
         PanelPiece::CenterRight,
         ltrb(95, 14, 100, 47)},
        {"empty corners take no room",
         {100, 60},
         onlyCorners,
         PanelPiece::TopCenter,
         ltrb(12, 0, 100, 0)},
        {"empty corners take no room",
         {100, 60},
         onlyCorners,
         PanelPiece::CenterRight,
         ltrb(100, 0, 100, 48)},
        {"panel smaller than its corners",
         {20, 20},
         equal,
         PanelPiece::TopCenter,
         ltrb(12, 0, 8, 12)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panelPieceRects(c.panel, c.pieces)[int(c.piece)], c.expected) << c.what;
}

}  // namespace
