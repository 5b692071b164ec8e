/*
 * Checks the grid's painting by grabbing the host window and comparing single pixels at known
 * places. The fixture gives both axes breakpoints and puts the working point on one of each, so
 * that the marker and active headers have a fixed position. Each test then changes one aspect,
 * such as focus, colours, style or a draw handler, and samples again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <vector>

#include "tests/controls/grid/GridOnModule.h"

namespace {

using painting_fixtures::Host;
using painting_fixtures::sameColour;

class GridPaintTest : public GridOnModule {
protected:
    void SetUp() override {
        GridOnModule::SetUp();
        ASSERT_TRUE(
            rpm->SetData(std::vector<double>{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}));
        ASSERT_TRUE(throttle->SetData(std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}));
        // The inputs fall exactly on breakpoints: 2000 is the fourth engine speed, and index 2 of
        // the throttle axis is 1.5.
        engineSpeed->InitData(2000);
        throttlePosition->InitData(throttle->GetDouble(2));
        showAndSettle();
    }

    // A client point's pixel as the user sees it.
    QRgb pixel(QPoint client) {
        // Pending paints are finished first, otherwise the grab could show the state before the
        // change under test. Client points exclude the frame, so its offset is added.
        settle();
        return host.grabUnder(*grid).pixel(client + grid->contentsRect().topLeft());
    }
    // A point just inside a cell's top-left corner, clear of its centred text.
    QPoint corner(int col, int row) const {
        return grid->CellRect(col, row).topLeft() + QPoint(1, 1);
    }
    QColor colour(controls::TColor c) const { return grid->qColor(c); }
};

TEST_F(GridPaintTest, TheSelectionShowsOnlyWhileTheGridHasTheFocus) {
    QApplication::setActiveWindow(&host);
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    grid->SetSelection({1, 1, 2, 1});
    EXPECT_TRUE(sameColour(pixel(corner(1, 1)), colour(controls::clHighlight)));
    // Column 3 lies just outside the selected columns 1 and 2 and so shows the plain background
    // for comparison.
    EXPECT_TRUE(sameColour(pixel(corner(3, 1)), colour(controls::clWindow)));
    grid->clearFocus();
    EXPECT_TRUE(sameColour(pixel(corner(1, 1)), colour(controls::clWindow)));
    grid->setFocus();
    EXPECT_TRUE(sameColour(pixel(corner(1, 1)), colour(controls::clHighlight)));
}

TEST_F(GridPaintTest, ActiveHeadersTakeTheirColourOnlyWhenAsked) {
    // The active indices count data cells from 0, so 1 is added to step over the header.
    const int col = grid->ActiveCol() + 1;
    const int row = grid->ActiveRow() + 1;
    EXPECT_TRUE(sameColour(pixel(corner(col, 0)), colour(controls::clBtnFace)));
    grid->WorkingPoint().SetShowActiveRef(true);
    EXPECT_TRUE(sameColour(pixel(corner(col, 0)), colour(controls::clYellow)));
    EXPECT_TRUE(sameColour(pixel(corner(0, row)), colour(controls::clYellow)));
    EXPECT_TRUE(sameColour(pixel(corner(col + 1, 0)), colour(controls::clBtnFace)));
    // Colour 2 belongs to the active headers, while colour 1, used in the marker test, fills the
    // marker.
    grid->WorkingPoint().SetColor(2, controls::clAqua);
    EXPECT_TRUE(sameColour(pixel(corner(col, 0)), colour(controls::clAqua)));
}

TEST_F(GridPaintTest, TheMarkerTakesItsColourAndLeavesTheNextPixelAlone) {
    const QPoint at = grid->MarkerPosition();
    // Offsets run from the marker position, which lies in the fill: the black outline ends at d -
    // 1, and by d + 1 the cell's background must be back.
    const int d = grid->WorkingPoint().Dimension();
    EXPECT_TRUE(sameColour(pixel(at), QColor(255, 0, 0)));
    grid->WorkingPoint().SetColor(1, platform::rgbColour(128, 128, 128));
    EXPECT_TRUE(sameColour(pixel(at), QColor(128, 128, 128)));
    EXPECT_TRUE(sameColour(pixel(at + QPoint(d + 1, 0)), colour(controls::clWindow)));
    EXPECT_TRUE(sameColour(pixel(at + QPoint(d - 1, 0)), QColor(0, 0, 0)))
        << "the outline's last pixel";

    grid->WorkingPoint().SetVisible(false);
    EXPECT_TRUE(sameColour(pixel(at), colour(controls::clWindow)));
}

TEST_F(GridPaintTest, AGlyphOrTheSkinColourTakesTheEllipsesPlace) {
    const QPoint at = grid->MarkerPosition();
    grid->WorkingPoint().SetCustomDrawing(true);
    grid->WorkingPoint().SetGlyph(painting_fixtures::solidPicture(
        QSize(8, 8), QColor(0, 200, 0), controls::TPicture::Kind::PngImage));
    EXPECT_TRUE(sameColour(pixel(at), QColor(0, 200, 0)));
    // An 8-pixel glyph centred on the marker position reaches from -4 to +3, so +3 still has its
    // colour and +4 does not.
    EXPECT_TRUE(sameColour(pixel(at + QPoint(3, 3)), QColor(0, 200, 0)));
    EXPECT_FALSE(sameColour(pixel(at + QPoint(4, 0)), QColor(0, 200, 0)));

    grid->WorkingPoint().SetCustomDrawing(false);
    grid->SetGridStyle(controls::gsSkin);
    // The position is asked for again, since the change of style may move the marker.
    EXPECT_TRUE(sameColour(pixel(grid->MarkerPosition()), QColor(225, 31, 38)));
}

// The skin's scale starts from 255 and 0 at every paint: a map whose cells all lie above 255
// keeps 255 as its minimum, and a map changed since scales by its new cells.
TEST_F(GridPaintTest, TheSkinsMinimumAndMaximumComeFromTheMapAtEachPaint) {
    struct Row {
        const char* name;
        double factor;
        std::vector<double> cells;
        controls::SkinRange expected;
    };
    // With factor 100 the cells are 300, 2000 and 700. None is below the starting 255, so the
    // minimum stays there, while the maximum rises to 2000.
    const Row rows[] = {
        {"degrees", 1, {3, 20, 7}, {3, 20}},
        {"all above 255", 100, {3, 20, 7}, {255, 2000}},
        {"all equal", 1, {7, 7, 7}, {7, 7}},
    };
    grid->SetGridStyle(controls::gsSkin);
    map->SetDisableLimits(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        map->SetTransformation(ttFormula);
        map->setCoeffs(row.factor, 0, 0, 1);
        // The low and high values go into the first and last of the 64 cells and the third fills
        // the rest, so a scan that missed either end would give another range.
        std::vector<double> values(64, row.cells[2] * row.factor);
        values[0] = row.cells[0] * row.factor;
        values[63] = row.cells[1] * row.factor;
        ASSERT_TRUE(map->SetData(values));
        // repaint() paints before it returns, unlike update(), so the range read next comes from
        // the new cells.
        grid->repaint();
        EXPECT_EQ(grid->SkinMinMax().minimum, row.expected.minimum);
        EXPECT_EQ(grid->SkinMinMax().maximum, row.expected.maximum);
    }
}

TEST_F(GridPaintTest, AnOwnerDrawnRowKeepsTheTextAndMarkerAboveItAndHeadersKeepTheirFace) {
    const int row = grid->ActiveRow() + 1;
    grid->OnDrawCell = [row](controls::TZulGrid& sender, int col, int r, const QRect& rect,
                             controls::GridDrawState, QPainter& painter) {
        if (r != row)
            return;
        // In the header column the handler fills with the brush the painter arrives with, which
        // must already be the header's face colour; data cells turn aqua.
        painter.fillRect(rect, col < sender.FixedCols() ? painter.brush()
                                                        : QBrush(sender.qColor(controls::clAqua)));
    };
    grid->update();
    EXPECT_TRUE(sameColour(pixel(corner(5, row)), colour(controls::clAqua)));
    EXPECT_TRUE(sameColour(pixel(corner(0, row)), colour(controls::clBtnFace)));
    EXPECT_TRUE(sameColour(pixel(grid->MarkerPosition()), QColor(255, 0, 0)));
    const QImage cell = host.grabUnder(*grid).copy(
        grid->CellRect(5, row).translated(grid->contentsRect().topLeft()));
    // Any black pixel in the cell counts as text, because where the strokes fall depends on the
    // font.
    bool text = false;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            text = text || sameColour(cell.pixel(x, y), QColor(0, 0, 0));
    EXPECT_TRUE(text) << "the value is written over the handler's fill";
}

TEST_F(GridPaintTest, ABlendedPictureCellShowsTheHostThroughIt) {
    grid->SetGridCellImage(painting_fixtures::solidPicture(QSize(40, 20), QColor(255, 0, 0),
                                                           controls::TPicture::Kind::Bitmap));
    grid->SetGridStyle(controls::gsImage);
    EXPECT_TRUE(sameColour(pixel(corner(5, 5)), QColor(255, 0, 0)));
    grid->SetAlphaBlend(true);
    grid->SetAlphaValue(128);
    // At 128 of 255 the red covers about half of the host's colour; the tolerance of 2 allows for
    // rounding in the blend.
    EXPECT_TRUE(sameColour(pixel(corner(5, 5)),
                           painting_fixtures::blended(QColor(255, 0, 0), Host::kColour, 128), 2));
    // A value above the range is held at 255 instead of wrapping round to 44.
    grid->SetAlphaValue(300);
    EXPECT_EQ(grid->AlphaValue(), 255);
}

}  // namespace
