/*
 * Checks a grid that shows a matrix with breakpoints along its columns and rows: the text of its
 * cells, the division of its client area, the place of its working-point marker and the areas it
 * repaints. The first tests bind a matrix and vectors built by hand to a bare grid. The later ones
 * use the GridOnModule fixture, where the data comes from a scripted module that can be told to
 * fail reads and that logs its calls. The painting tests let pending events settle, clear what was
 * recorded, make one change and settle again before they compare.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

#include "platform/system/WindowMessages.h"
#include "tests/controls/grid/GridOnModule.h"

namespace {

using controls::TZulGrid;

// Matrix element (row, col) holds row × 10 + col.
void fill(TZulMatrix& matrix) {
    std::vector<double> values;
    // The flat list goes row by row: a matrix of 3 rows and 4 columns gets 0, 1, 2, 3, 10, 11 and
    // so on up to 23. With no more than ten columns no two elements are equal, so a text
    // identifies its element.
    for (int row = 0; row < matrix.RowCount(); ++row)
        for (int col = 0; col < matrix.ColCount(); ++col)
            values.push_back(row * 10 + col);
    matrix.SetData(values);
}

// A visible row axis takes grid column 0 and a visible column axis takes grid row 0, and each
// shifts the matrix by one cell. Cell (1, 1) thus shows element (0, 0), which is 0, with both
// axes, 1 with the column axis alone, 10 with the row axis alone and 11 with neither.
TEST(ZulGridCoordinates, TheAxesVisibilityDecidesTheHeadersAndWhichElementEachCellShows) {
    struct Row {
        bool rowAxis;
        bool colAxis;
        int cols;
        int rows;
        std::array<QString, 4> texts;  // cells (0, 0), (1, 0), (0, 1), (1, 1)
    };
    const Row rows[] = {
        {true, true, 5, 4, {"TPS/giri", "500°", "a", "0"}},
        {false, true, 4, 4, {"500°", "1000°", "0", "1"}},
        {true, false, 5, 3, {"a", "0", "b", "10"}},
        {false, false, 4, 3, {"0", "1", "10", "11"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "row axis " << row.rowAxis << ", column axis " << row.colAxis);
        TZulMatrix matrix;
        matrix.SetColCount(4);
        matrix.SetRowCount(3);
        fill(matrix);
        TZulVector breakpoints;
        breakpoints.SetDataLength(2);
        breakpoints.SetDataMask(0xFFFF);
        breakpoints.SetArrayDimension(4);
        breakpoints.SetData(std::vector<double>{500, 1000, 1500, 2000});
        TZulGrid grid;
        // This text belongs to the corner cell, which exists only while both axes are visible.
        grid.SetReferenceText(QStringLiteral("TPS/giri"));
        grid.ColReferences().SetData(&breakpoints);
        grid.ColReferences().SetDataFormat(QStringLiteral("0°"));
        // Two descriptions for three matrix rows, so the last row has a header cell but no text
        // for it.
        grid.RowReferences().SetType(controls::rtStrings);
        grid.RowReferences().SetDescriptions({QStringLiteral("a"), QStringLiteral("b")});
        grid.SetData(&matrix);
        grid.RowReferences().SetVisible(row.rowAxis);
        grid.ColReferences().SetVisible(row.colAxis);

        EXPECT_EQ(grid.ColCount(), row.cols);
        EXPECT_EQ(grid.RowCount(), row.rows);
        EXPECT_EQ(grid.FixedCols(), row.rowAxis ? 1 : 0);
        EXPECT_EQ(grid.FixedRows(), row.colAxis ? 1 : 0);
        EXPECT_EQ(grid.CellText(0, 0), row.texts[0]);
        EXPECT_EQ(grid.CellText(1, 0), row.texts[1]);
        EXPECT_EQ(grid.CellText(0, 1), row.texts[2]);
        EXPECT_EQ(grid.CellText(1, 1), row.texts[3]);
        if (row.rowAxis && row.colAxis) {
            EXPECT_EQ(grid.CellText(0, 3), QString()) << "past the descriptions' end";
            EXPECT_EQ(grid.CellText(4, 3), QStringLiteral("23")) << "the last element";
            // With this type the header text goes even though the breakpoints are still bound.
            grid.ColReferences().SetType(controls::rtNone);
            EXPECT_EQ(grid.CellText(1, 0), QString());
        }
    }
}

TEST(ZulGridCoordinates, ANewDimensionOfNoCellsGivesOneAndResizesTheBreakpoints) {
    TZulMatrix matrix;
    matrix.SetColCount(4);
    matrix.SetRowCount(3);
    TZulVector columns;
    columns.SetArrayDimension(4);
    TZulVector rows;
    rows.SetArrayDimension(3);
    TZulGrid grid;
    grid.SetData(&matrix);
    grid.ColReferences().SetData(&columns);
    grid.RowReferences().SetData(&rows);

    // The notice goes straight to the grid while the matrix still has 4 columns and 3 rows. Zero
    // is raised to one, and the visible header adds another, which gives 2 both ways; the bound
    // vectors count data cells only and so come to 1.
    grid.dataMessage(platform::WM_CHANGEDATADIM, 0, 0);
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(columns.ArrayDimension(), 1);
    EXPECT_EQ(rows.ArrayDimension(), 1);

    // No notice is sent by hand here: the binding made by SetData carries the change to the grid
    // and from there to the column breakpoints.
    matrix.SetColCount(6);
    EXPECT_EQ(grid.ColCount(), 7) << "the matrix announces its new counts";
    EXPECT_EQ(columns.ArrayDimension(), 6);
}

// A fixed size is taken off first and the remainder is divided among the other cells. With a
// single cell there are no others, so the divisor would be zero.
TEST(ZulGridSizes, AOneCellAxisWithAFixedSizeTakesThatSizeInsteadOfDividingByZero) {
    for (const bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "one column" : "one row");
        TZulMatrix matrix;
        matrix.SetColCount(columns ? 1 : 3);
        matrix.SetRowCount(columns ? 3 : 1);
        TZulGrid grid;
        grid.resize(200, 150);
        if (columns) {
            // The header would count as a second column; hiding it leaves the matrix column as the
            // only one.
            grid.RowReferences().SetVisible(false);
            grid.SetFixedColWidth(40);
        } else {
            grid.ColReferences().SetVisible(false);
            grid.SetFixedRowHeight(30);
        }
        grid.SetData(&matrix);
        if (columns) {
            ASSERT_EQ(grid.ColCount(), 1);
            EXPECT_EQ(grid.ColWidths(0), 40);
        } else {
            ASSERT_EQ(grid.RowCount(), 1);
            EXPECT_EQ(grid.RowHeights(0), 30);
        }
    }
}

TEST_F(GridOnModule, SizesShareTheClientAreaAndFollowItsChanges) {
    // 560 × 262 less the border: 558 × 260 over nine columns and nine rows.
    EXPECT_EQ(grid->ColWidths(0), 61);
    EXPECT_EQ(grid->ColWidths(8), 61);
    EXPECT_EQ(grid->RowHeights(4), 27);

    // The fixed column and the 8 lines between the columns come off first: 558 - 8 - 60 = 490, and
    // 490 / 8 gives 61 after truncation. For the rows below, 260 - 8 - 26 = 226 gives 28.
    grid->SetFixedColWidth(60);
    EXPECT_EQ(grid->ColWidths(0), 60);
    EXPECT_EQ(grid->ColWidths(1), (558 - 8 - 60) / 8);
    grid->SetFixedRowHeight(26);
    EXPECT_EQ(grid->RowHeights(0), 26);
    EXPECT_EQ(grid->RowHeights(1), (260 - 8 - 26) / 8);

    // Zero ends the fixed width, so all nine columns share again: (288 - 9) / 9 = 31.
    grid->SetFixedColWidth(0);
    grid->setBounds(8, 16, 290, 262);
    EXPECT_EQ(grid->ColWidths(3), (288 - 9) / 9);
    grid->setBounds(8, 16, 40, 262);
    EXPECT_EQ(grid->ClientWidth(), 9 * 10) << "never narrower than 10 pixels a column";
}

// In this style the client area follows the picture: each cell gets the picture's size plus 2
// pixels, which makes 378 × 198 for nine columns and rows of a 40 × 20 picture. One pixel of each
// share is the grid line, so the cells measure 41 × 21.
TEST_F(GridOnModule, ThePictureStyleSizesCellsByThePicture) {
    grid->SetGridCellImage(
        painting_fixtures::solidPicture(QSize(40, 20), Qt::red, controls::TPicture::Kind::Bitmap));
    grid->SetGridStyle(controls::gsImage);
    EXPECT_EQ(grid->BorderStyle(), controls::bsNone);
    EXPECT_EQ(grid->ClientWidth(), (40 + 2) * 9);
    EXPECT_EQ(grid->ClientHeight(), (20 + 2) * 9);
    EXPECT_EQ(grid->ColWidths(2), (378 - 9) / 9);
    EXPECT_EQ(grid->RowHeights(2), (198 - 9) / 9);

    // Wider than the picture: the height decides, and the width follows the picture's ratio.
    grid->SetAutoSize(false);
    grid->setBounds(8, 16, 500, 109);
    // 100 / 9 gives 11, and the picture's ratio of 40 to 20 makes the width 11 × 2 = 22, far less
    // than the 54 that the bounds would allow.
    EXPECT_EQ(grid->DefaultRowHeight(), (109 - 9) / 9);
    EXPECT_EQ(grid->DefaultColWidth(), 22);

    // Without a picture the plain rule applies.
    grid->SetGridCellImage({});
    grid->setBounds(8, 16, 460, 109);
    EXPECT_EQ(grid->DefaultColWidth(), (460 - 9) / 9);

    grid->SetGridStyle(controls::gsThermography);
    EXPECT_EQ(grid->BorderStyle(), controls::bsSingle);
}

// The active column is the one whose breakpoint is nearest, and the change falls half-way: between
// 500 and 1000 that is 750, so 749 still gives column 0 and 750 gives column 1. Exactly half-way
// counts for the higher column.
TEST_F(GridOnModule, TheMarkerFollowsEngineSpeedBetweenTheBreakpoints) {
    ASSERT_TRUE(rpm->SetData(std::vector<double>{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}));
    struct Row {
        double rpm;
        int active;
    };
    for (const Row row : {Row{450, 0}, Row{749, 0}, Row{750, 1}, Row{1100, 1}, Row{1250, 2},
                          Row{5600, 7}, Row{9000, 7}}) {
        engineSpeed->InitData(row.rpm);
        EXPECT_EQ(grid->ActiveCol(), row.active) << row.rpm << " rpm";
    }
    // 9000 rpm is beyond the last upper bound: the right edge of the last cell.
    const QRect last = grid->CellRect(8, grid->ActiveRow() + 1);
    EXPECT_EQ(grid->MarkerPosition().x(), last.left() + last.width());
    engineSpeed->InitData(0);
    EXPECT_EQ(grid->ActiveCol(), 0) << "no engine speed reads as far below the first";
    EXPECT_EQ(grid->MarkerPosition().x(), grid->CellRect(1, 1).left());

    grid->WorkingPoint().SetEnabled(false);
    const QPoint kept = grid->MarkerPosition();
    engineSpeed->InitData(3000);
    EXPECT_EQ(grid->MarkerPosition(), kept) << "a disabled working point keeps its place";
}

// The live value stays at 1100 while the breakpoints under it change, so the marker's x shows
// whether a notice placed it again. Ten unchanged notices are passed over and the eleventh places
// it.
TEST_F(GridOnModule, UnchangedLiveValuesPlaceTheMarkerAgainOnlyEveryEleventhNotice) {
    const std::array<std::int32_t, 8> slow{56000, 28000, 18667, 14000, 9333, 7000, 5600, 4667};
    const std::array<std::int32_t, 8> fast{28000, 14000, 9333, 7000, 5600, 4667, 4000, 3500};
    ASSERT_FALSE(on.module().setEntryValues("RifGiri", slow));
    ASSERT_TRUE(rpm->ForceReload());
    engineSpeed->InitData(1100);
    const int placedAt = grid->MarkerPosition().x();
    std::vector<int> moved;
    int lastX = placedAt;
    for (int notice = 1; notice <= 22; ++notice) {
        // Odd notices load one set and even notices the other. The marker starts on the slow set,
        // notice 11 places it by the fast one and notice 22 by the slow one, so both placements
        // are visible as a move.
        ASSERT_FALSE(on.module().setEntryValues("RifGiri", notice % 2 ? fast : slow));
        ASSERT_TRUE(rpm->ForceReload());
        engineSpeed->InitData(1100);
        if (grid->MarkerPosition().x() != lastX)
            moved.push_back(notice);
        lastX = grid->MarkerPosition().x();
    }
    EXPECT_EQ(moved, (std::vector<int>{11, 22}));
}

TEST_F(GridOnModule, InterpolationIsTheMeanOfTheAxesThatTakePart) {
    ASSERT_TRUE(rpm->SetData(std::vector<double>{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}));
    ASSERT_TRUE(throttle->SetData(std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}));
    fill(*map);
    // Both elements are read back from the map and must differ, since equal neighbours would give
    // the same result for any fraction.
    const double m21 = map->GetDouble(2, 1);
    const double m22 = map->GetDouble(2, 2);
    ASSERT_NE(m21, m22);
    grid->SetCursorPosition(2, throttle->GetDouble(2));
    grid->SetCursorPosition(1, 1200);
    ASSERT_EQ(grid->ActiveCol(), 1);
    ASSERT_EQ(grid->ActiveRow(), 2);
    // Along the columns a fifth of the way to the next breakpoint; along the rows on one.
    const double alongColumns = m21 + (m22 - m21) * 200 / 500;
    EXPECT_NEAR(grid->GetInterpolatedValue(), (alongColumns + m21) / 2, 1e-9);
    // Descriptions have no numeric distance to interpolate over, so the row axis drops out and the
    // column result stands alone instead of being halved.
    grid->RowReferences().SetType(controls::rtStrings);
    EXPECT_NEAR(grid->GetInterpolatedValue(), alongColumns, 1e-9) << "one axis";
    grid->ColReferences().SetData(nullptr);
    grid->RowReferences().SetData(nullptr);
    EXPECT_EQ(grid->GetInterpolatedValue(), 0) << "no axis";
}

// --- What each change repaints

QRegion grown(const QRect& marker) {
    return QRegion(marker.adjusted(-1, -1, 1, 1));
}

// Joins the areas of all paint events since the last clear, so a test does not depend on how many
// events the work was split into.
QRegion painted(const RecordingGrid& grid) {
    QRegion all;
    for (const QRegion& region : grid.paints)
        all += region;
    return all;
}

TEST_F(GridOnModule, AMarkerMovePaintsOnlyItsOldAndNewPlaceAndTheActiveHeaders) {
    ASSERT_TRUE(rpm->SetData(std::vector<double>{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}));
    engineSpeed->InitData(1000);
    showAndSettle();
    for (const bool headers : {false, true}) {
        SCOPED_TRACE(headers ? "with the active headers" : "marker only");
        grid->WorkingPoint().SetShowActiveRef(headers);
        engineSpeed->InitData(headers ? 2000 : 1000);
        settle();
        grid->paints.clear();
        const QRect before = grid->WorkingPoint().markerRect(grid->MarkerPosition());
        // Kept before the move, because the header of the column being left has to be repainted as
        // well as that of the new one.
        const int oldCol = grid->ActiveCol();
        engineSpeed->InitData(headers ? 3000 : 2000);
        settle();
        QRegion expected =
            grown(before) + grown(grid->WorkingPoint().markerRect(grid->MarkerPosition()));
        if (headers) {
            expected += grid->CellRect(oldCol + 1, 0);
            expected += grid->CellRect(grid->ActiveCol() + 1, 0);
        }
        EXPECT_EQ(painted(*grid), expected.intersected(QRect(0, 0, 558, 260)));
    }
}

TEST_F(GridOnModule, AMatrixChangePaintsEverythingAndABreakpointChangeOnlyItsHeaders) {
    showAndSettle();
    grid->paints.clear();
    ASSERT_TRUE(map->SetData(7.0, 2, 3));
    settle();
    EXPECT_TRUE((QRegion(0, 0, 558, 260) - painted(*grid)).isEmpty());

    grid->paints.clear();
    grid->drawnCells.clear();
    // A notice that reached the marker with an unchanged live value would raise this count.
    const int skipped = grid->SkippedPlacements();
    ASSERT_TRUE(rpm->SetData(2500, 3));
    settle();
    QRegion headers;
    for (int col = 1; col < 9; ++col)
        headers += grid->CellRect(col, 0);
    EXPECT_EQ(painted(*grid), headers);
    EXPECT_EQ(grid->SkippedPlacements(), skipped) << "breakpoints do not reach the marker";
    EXPECT_EQ(grid->CellText(4, 0), QStringLiteral("2500"));
    // The region alone would not show cells that were drawn needlessly and then clipped away.
    for (const QPoint& cell : grid->drawnCells)
        EXPECT_EQ(cell.y(), 0) << "only header cells are drawn, not cell " << cell.x() << ", "
                               << cell.y();
}

std::size_t matrixReads(const protozul::CallLog& log) {
    return std::size_t(std::count_if(log.calls().begin(), log.calls().end(),
                                     [](const protozul::Call& call) { return call.code == 9; }));
}

TEST_F(GridOnModule, ShowingWithAStaleCacheReadsTheMatrixOncePaintingOnce) {
    // One forced reload gives the number of calls that a full read takes; showing the grid with a
    // stale cache must then cost exactly as many.
    on.log().clear();
    ASSERT_TRUE(map->ForceReload());
    const std::size_t oneRead = matrixReads(on.log());
    ASSERT_GT(oneRead, 0u);
    engineSpeed->InitData(1000);
    map->Invalidate();
    on.log().clear();
    showAndSettle();
    settle();
    EXPECT_EQ(grid->paints.size(), 1u);
    EXPECT_EQ(matrixReads(on.log()), oneRead);
}

// The data stays stale when its read fails. If each failed read asked for another paint, painting
// and reading would go on without end, so further rounds of events must add neither paints nor
// calls.
TEST_F(GridOnModule, FailingReadsDoNotKeepTheGridPainting) {
    on.module().faults().failCode(9, protozul::Direction::Read);
    map->Invalidate();
    showAndSettle();
    settle();
    const std::size_t paints = grid->paints.size();
    const std::size_t calls = on.log().calls().size();
    for (int i = 0; i < 3; ++i)
        settle();
    EXPECT_EQ(grid->paints.size(), paints);
    EXPECT_EQ(on.log().calls().size(), calls);
}

}  // namespace
