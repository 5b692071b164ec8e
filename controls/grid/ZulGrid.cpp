/*
 * Shows a matrix in a grid, with breakpoint headers and a marker that follows two live
 * coordinates. Data notices repaint the map and pass the coordinates to
 * CalcolaCoordinateWorkPoint, which stores the active column and row and the marker's pixel.
 * Painting and GetInterpolatedValue read that stored state, so it has to be placed before they can
 * reflect a new position. Each cell is painted by DrawCell from the text and number CellText
 * supplies, with fill or picture chosen by the grid style, and PaintOverCells adds the marker.
 * Cell sizes follow the client area, or fixed proportions while a resize is under way.
 */
#include "controls/grid/ZulGrid.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScopedValueRollback>
#include <algorithm>

#include "controls/grid/FormModMappa.h"
#include "platform/system/WindowMessages.h"

namespace controls {

TZulGrid::TZulGrid(QWidget* parent) : TAutoSizedGrid(parent) {
    resizer_ = new TResizer(*this);
    resizer_->SetResizingMode(resizer_->ResizingMode() | raVertical | raCorner);
    colReferences_ = new TGridReference(*this, TGridReference::Axis::Columns);
    rowReferences_ = new TGridReference(*this, TGridReference::Axis::Rows);
    workingPoint_ = new TGridWorkingPoint(*this);
    for (QObject* part :
         {static_cast<QObject*>(colReferences_), static_cast<QObject*>(rowReferences_),
          static_cast<QObject*>(workingPoint_)})
        addSubObject(*part);
    msgStrings_ = TFormModMappa::DefaultTexts(QStringLiteral("Modifica valori mappa"));
    SetScrollBars(ssNone);
    SetOptions(Options() | goDrawFocusSelected);
    // Refresh asks both reference parts whether they are visible, so they have to exist by now.
    Refresh();
}

TZulGrid::~TZulGrid() {
    // The marker leaves its packet values while the grid, their client, still exists.
    delete workingPoint_;
    delete rowReferences_;
    delete colReferences_;
    data_.set(nullptr);
}

// --- Data

void TZulGrid::SetData(TZulMatrix* matrix) {
    // Steps of another matrix, or of other cells, must not be written back.
    EraseUndoHistory();
    data_.set(matrix);
    Refresh();
}

void TZulGrid::SetDataFormat(const QString& format) {
    dataFormat_ = format;
    update();
}

void TZulGrid::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    update();
}

// Each visible header adds one line: a matrix of 16 columns and 8 rows with both headers makes a
// grid of 17 by 9. Without a matrix the total counts stay as they are and only the fixed counts
// follow the headers.
void TZulGrid::Refresh() {
    const int fixedCols = rowReferences_->Visible() ? 1 : 0;
    const int fixedRows = colReferences_->Visible() ? 1 : 0;
    int cols = ColCount();
    int rows = RowCount();
    if (data_) {
        cols = data_->ColCount() + fixedCols;
        rows = data_->RowCount() + fixedRows;
    }
    SetGridSize(cols, rows, fixedCols, fixedRows);
}

void TZulGrid::loaded() {
    TCustomDrawGrid::loaded();
    // Until the first placement the marker rests on the top left corner of the first data cell.
    if (parentWidget())
        marker_ = CellRect(FixedCols(), FixedRows()).topLeft();
}

// --- Notices

void TZulGrid::WMDataChanged(const TZulSerialData* source) {
    // A read that refills the cache while the grid paints announces itself; that paint already
    // shows the new values.
    if (data_ && source == data_.get() && !painting_)
        update();
    // While the marker is disabled, or neither it nor the header highlight is shown, the
    // coordinates are not even read and keep their last values.
    if (!workingPoint_->Enabled() || !(workingPoint_->Visible() || workingPoint_->ShowActiveRef()))
        return;
    // An axis without a packet value keeps its coordinate, so one given through SetCursorPosition
    // survives notices for the other axis.
    if (TZulPacketData* horizontal = workingPoint_->HorizontalPosition())
        x_ = horizontal->GetDouble();
    if (TZulPacketData* vertical = workingPoint_->VerticalPosition())
        y_ = vertical->GetDouble();
    CalcolaCoordinateWorkPoint();
}

void TZulGrid::WMChangeDataDim(int cols, int rows) {
    EraseUndoHistory();
    // At least one data cell remains per axis: a notice of 0 by 0 with both headers visible gives
    // a grid of 2 by 2.
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    const int fixedCols = rowReferences_->Visible() ? 1 : 0;
    const int fixedRows = colReferences_->Visible() ? 1 : 0;
    SetGridSize(cols + fixedCols, rows + fixedRows, fixedCols, fixedRows);
    // The axis vectors follow the matrix, but one that already has the right length is left alone.
    if (TZulVector* columns = colReferences_->Data(); columns && columns->ArrayDimension() != cols)
        columns->SetArrayDimension(cols);
    if (TZulVector* rowsAxis = rowReferences_->Data();
        rowsAxis && rowsAxis->ArrayDimension() != rows)
        rowsAxis->SetArrayDimension(rows);
}

bool TZulGrid::event(QEvent* event) {
    switch (platform::WindowMessage::messageOf(*event)) {
        // Between these two messages the image style sizes its cells from the stored proportions;
        // after the second, axisSizes finds none and passes a null pointer instead. Both messages
        // end here and do not reach the base class.
        case platform::WM_STARTRESIZING:
            storeProportions();
            return true;
        case platform::WM_ENDRESIZING:
            colProportions_.reset();
            rowProportions_.reset();
            return true;
        default:
            return TCustomDrawGrid::event(event);
    }
}

// Takes each cell's share of the client area without the grid lines. With 410 pixels, 10 columns
// and lines of 1, a column 40 wide stores 40 / 400 = 0.1. Measuring once at the start keeps the
// rounding of one resize step from feeding into the next.
void TZulGrid::storeProportions() {
    const int lw = GridLineWidth();
    const double width = ClientWidth() - ColCount() * lw;
    const double height = ClientHeight() - RowCount() * lw;
    colProportions_.emplace();
    for (int col = 0; col < ColCount(); ++col)
        colProportions_->push_back(ColWidths(col) / width);
    rowProportions_.emplace();
    for (int row = 0; row < RowCount(); ++row)
        rowProportions_->push_back(RowHeights(row) / height);
}

// --- Working point

void TZulGrid::SetCursorPosition(int index, double value) {
    if (index == 1)
        x_ = value;
    else
        y_ = value;
    // Unlike a data notice, this places the marker even while the working point is disabled or
    // hidden.
    CalcolaCoordinateWorkPoint();
}

// An unbound axis gives an empty list, for which axisSpan returns no span.
std::vector<double> TZulGrid::breakpoints(const TGridReference& axis) const {
    std::vector<double> values;
    if (TZulVector* vector = axis.Data()) {
        values.resize(std::size_t(vector->ArrayDimension()));
        vector->GetData(values);
    }
    return values;
}

// An axis that fails this test keeps its last active index and adds nothing to the interpolated
// value.
bool TZulGrid::axisTakesPart(const TGridReference& axis) const {
    return axis.Data() && axis.Type() == rtData;
}

void TZulGrid::CalcolaCoordinateWorkPoint() {
    if (!colReferences_->Data() && !rowReferences_->Data())
        return;
    // Up to ten calls in a row with unchanged coordinates return here. The next one finds skipped_
    // at 10 and places the marker again, which picks up breakpoints or cell sizes that have
    // changed meanwhile.
    if (x_ == lastX_ && y_ == lastY_ && skipped_ < 10) {
        ++skipped_;
        return;
    }
    lastX_ = x_;
    lastY_ = y_;
    skipped_ = 0;

    // The old rectangle and indexes must be taken before they are overwritten below; they are
    // needed to repaint what the marker and the highlight leave behind.
    const QRect before = workingPoint_->markerRect(marker_);
    const int oldCol = activeCol_;
    const int oldRow = activeRow_;
    std::optional<AxisSpan> horizontal;
    std::optional<AxisSpan> vertical;
    if (axisTakesPart(*colReferences_))
        horizontal = axisSpan(breakpoints(*colReferences_), x_);
    if (axisTakesPart(*rowReferences_))
        vertical = axisSpan(breakpoints(*rowReferences_), y_);
    if (horizontal)
        activeCol_ = horizontal->active;
    if (vertical)
        activeRow_ = vertical->active;

    // Active indexes count data cells, so the fixed lines are added. With breakpoints 1000, 2000
    // and 3000 a value of 1600 lies past the midpoint 1500 and has index 1, which is grid column 2
    // beside one header column.
    const QRect cell = CellRect(activeCol_ + FixedCols(), activeRow_ + FixedRows());
    marker_ = cell.topLeft();
    // The end passed on is one past the last pixel, hence left plus width and not QRect::right(),
    // which is one less. An axis without a span leaves the marker on the cell's leading edge.
    if (horizontal)
        marker_.setX(placeOnAxis(*horizontal, x_, cell.left(), cell.left() + cell.width()));
    if (vertical)
        marker_.setY(placeOnAxis(*vertical, y_, cell.top(), cell.top() + cell.height()));

    // The outline reaches one pixel beyond the marker's box.
    InvalidateRect(before.adjusted(-1, -1, 1, 1));
    InvalidateRect(workingPoint_->markerRect(marker_).adjusted(-1, -1, 1, 1));
    if (!workingPoint_->ShowActiveRef())
        return;
    // Two header cells change when the active row moves: the new one gains the highlight and the
    // old one loses it. The columns below work the same way.
    if (activeRow_ != oldRow && rowReferences_->Visible()) {
        InvalidateCell(0, activeRow_ + FixedRows());
        InvalidateCell(0, oldRow + FixedRows());
    }
    if (activeCol_ != oldCol && colReferences_->Visible()) {
        InvalidateCell(activeCol_ + FixedCols(), 0);
        InvalidateCell(oldCol + FixedCols(), 0);
    }
}

// The result is the mean of two straight-line interpolations, one along the active row and one
// along the active column, not a bilinear one: 20 along the row and 24 along the column give 22.
// With a single axis taking part its value is returned alone. The active indexes come from the
// last placement, so that has to run first.
double TZulGrid::GetInterpolatedValue() {
    if (!colReferences_->Data() && !rowReferences_->Data())
        return 0;
    const auto element = [this](int row, int col) {
        return data_ ? data_->GetDouble(row, col) : 0.0;
    };
    double sum = 0;
    int parts = 0;
    if (axisTakesPart(*colReferences_)) {
        // The temporary breakpoint list lives until the end of this full expression, so the span
        // made from it stays valid throughout the call.
        sum += interpolateAlong(breakpoints(*colReferences_), activeCol_, x_,
                                [&](int col) { return element(activeRow_, col); });
        ++parts;
    }
    if (axisTakesPart(*rowReferences_)) {
        sum += interpolateAlong(breakpoints(*rowReferences_), activeRow_, y_,
                                [&](int row) { return element(row, activeCol_); });
        ++parts;
    }
    return parts == 0 ? 0 : sum / parts;
}

// --- Sizes

void TZulGrid::SetFixedColWidth(int width) {
    fixedColWidth_ = width;
    AdjustColWidths();
}

void TZulGrid::SetFixedRowHeight(int height) {
    fixedRowHeight_ = height;
    AdjustRowHeights();
}

TAutoSizedGrid::AxisSizes TZulGrid::axisSizes(bool columns) const {
    const int lw = GridLineWidth();
    const int count = columns ? ColCount() : RowCount();
    // The returned function copies the counts and the line width but only points at the
    // proportions. It must therefore not be used after a resize message has reset or replaced
    // them.
    if (gridStyle_ == gsImage) {
        const auto& stored = columns ? colProportions_ : rowProportions_;
        const std::vector<double>* proportions = stored ? &*stored : nullptr;
        return {0, [=](int index, int client) {
                    return imageCellSize(index, client, count, lw, proportions);
                }};
    }
    const int fixedSize = columns ? fixedColWidth_ : fixedRowHeight_;
    return {minimumClientSize(count, lw, fixedSize, columns ? 9 : 19), [=](int index, int client) {
                return plainCellSize(index, client, count, lw, fixedSize);
            }};
}

void TZulGrid::Resize() {
    TCustomDrawGrid::Resize();
    const int lw = GridLineWidth();
    if (gridStyle_ == gsImage) {
        // When no size comes back for the image style, the code falls through to the even division
        // below.
        if (const auto size = imageDefaultCellSize(QSize(ClientWidth(), ClientHeight()), ColCount(),
                                                   RowCount(), lw, cellImage_.Size())) {
            SetDefaultRowHeight(size->rowHeight);
            SetDefaultColWidth(size->colWidth);
            return;
        }
    }
    // The width left after one line per column is divided evenly, rounding down: 415 pixels, 10
    // columns and lines of 1 give 405 / 10 = 40, with 5 pixels left over. A header with its own
    // width needs unequal columns, which AdjustColWidths handles.
    if (fixedColWidth_ == 0)
        SetDefaultColWidth((ClientWidth() - lw * ColCount()) / ColCount());
    else
        AdjustColWidths();
    if (fixedRowHeight_ == 0)
        SetDefaultRowHeight((ClientHeight() - lw * RowCount()) / RowCount());
    else
        AdjustRowHeights();
}

// --- Styles

void TZulGrid::SetGridStyle(TGridStyle style) {
    gridStyle_ = style;
    // The line width is set first because the client size below is computed from it.
    SetGridLineWidth(1);
    const bool pictured = style == gsImage || style == gsSkin;
    SetBorderStyle(pictured ? bsNone : bsSingle);
    // The grid takes its size from the cell picture, so the picture has to be assigned before the
    // style. A picture 40 wide with 10 columns gives (40 + 1 + 1) × 10 = 420 pixels. An empty
    // picture leaves the sizes alone.
    if (pictured && cellImage_.Width() > 0 && cellImage_.Height() > 0) {
        SetDefaultColWidth(cellImage_.Width());
        SetDefaultRowHeight(cellImage_.Height());
        const int lw = GridLineWidth();
        SetClientWidth((DefaultColWidth() + lw + 1) * ColCount());
        SetClientHeight((DefaultRowHeight() + lw + 1) * RowCount());
    }
    update();
}

void TZulGrid::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    update();
}

void TZulGrid::SetAlphaValue(int value) {
    // A value out of range becomes 255 and is not clamped to the nearer end, so -1 also gives 255.
    alphaValue_ = value >= 0 && value <= 255 ? value : 255;
    update();
}

void TZulGrid::SetSkinColor(TSkinColor skin) {
    skinColor_ = skin;
    update();
}

void TZulGrid::SetYellowHighLight(bool on) {
    yellowHighLight_ = on;
    update();
}

TColor TZulGrid::CalcolaColore(TColoredElement kind, double value) {
    switch (gridStyle_) {
        case gsThermography:
            return thermographyColour(absoluteScale(data_.get()), kind, value, hsv_);
        case gsTermographyRelative:
            return thermographyColour(relativeScale(data_.get()), kind, value, hsv_);
        case gsSkin:
            // Headers and the marker do not depend on the map's range, so they are spared the pass
            // over the matrix.
            if (kind == ceFixed || kind == ceWorkingPoint)
                return skinColour(skinColor_, kind, value, {});
            // The range is taken afresh for each data cell colour, so it follows edits without any
            // notice, at the cost of a pass over the whole map per call.
            AggiornaMinMaxMappa();
            return skinColour(skinColor_, kind, value, skinMinMax_);
        default:
            return clWhite;
    }
}

void TZulGrid::AggiornaMinMaxMappa() {
    // Starting from 255 and 0 means the range can be wider than the data: elements from 300 to 400
    // give 255 to 400. Without a matrix the minimum stays above the maximum.
    skinMinMax_ = SkinRange{};
    if (!data_)
        return;
    for (int row = 0; row < data_->RowCount(); ++row) {
        for (int col = 0; col < data_->ColCount(); ++col) {
            double element = 0;
            data_->GetData(element, row, col);
            skinMinMax_.minimum = std::min(skinMinMax_.minimum, element);
            skinMinMax_.maximum = std::max(skinMinMax_.maximum, element);
        }
    }
}

// --- Painting

QString TZulGrid::CellText(int col, int row, double* value) {
    const bool headerCol = col < FixedCols();
    const bool headerRow = row < FixedRows();
    if (headerCol && headerRow)
        return referenceText_;
    if (headerRow)
        return colReferences_->Text(col - FixedCols());
    if (headerCol)
        return rowReferences_->Text(row - FixedRows());
    // Only data cells get this far. For a header the caller's number is left untouched, which is
    // why DrawCell sets it to 0 beforehand.
    double element = 0;
    if (data_)
        data_->GetData(element, row - FixedRows(), col - FixedCols());
    if (value)
        *value = element;
    return FormatDataNumber(element, dataFormat_);
}

void TZulGrid::InvalidateHeaders(TGridReference::Axis axis) {
    // Requests made during a paint are dropped, so painting the headers cannot itself queue
    // another paint of them.
    if (painting_)
        return;
    if (axis == TGridReference::Axis::Columns) {
        if (FixedRows() > 0)
            for (int col = FixedCols(); col < ColCount(); ++col)
                InvalidateCell(col, 0);
    } else if (FixedCols() > 0) {
        for (int row = FixedRows(); row < RowCount(); ++row)
            InvalidateCell(0, row);
    }
}

void TZulGrid::paintEvent(QPaintEvent* event) {
    // The previous value comes back on every way out, so a nested paint does not clear the flag
    // for the outer one.
    const QScopedValueRollback guard(painting_, true);
    TCustomDrawGrid::paintEvent(event);
}

bool TZulGrid::PaintsBaseFill(int, int) const {
    // A blended picture shows the parent through it.
    return !(gridStyle_ == gsImage && alphaBlend_);
}

// Matches header cells on the active column or row; the corner and the data cells do not qualify.
// The image style passes anyType and so highlights headers that the other styles leave plain
// because their axis is not of type rtData.
bool TZulGrid::isActiveHeader(int col, int row, bool anyType) const {
    if (!workingPoint_->ShowActiveRef())
        return false;
    if (row < FixedRows() && col >= FixedCols())
        return (anyType || colReferences_->Type() == rtData) && col - FixedCols() == activeCol_;
    if (col < FixedCols() && row >= FixedRows())
        return (anyType || rowReferences_->Type() == rtData) && row - FixedRows() == activeRow_;
    return false;
}

// The corner cell uses the grid's own alignment, as the data cells do.
TAlignment TZulGrid::alignmentOf(int col, int row) const {
    const bool headerCol = col < FixedCols();
    const bool headerRow = row < FixedRows();
    if (headerRow && !headerCol)
        return colReferences_->Alignment();
    if (headerCol && !headerRow)
        return rowReferences_->Alignment();
    return alignment_;
}

void TZulGrid::DrawCell(int col, int row, const QRect& rect, GridDrawState state,
                        QPainter& painter) {
    // The handler runs before the default drawing, which then paints over it unless DefaultDrawing
    // is off. Saving the painter keeps the handler's pen, brush and clip out of what follows.
    if (OnDrawCell) {
        painter.save();
        OnDrawCell(*this, col, row, rect, state, painter);
        painter.restore();
    }
    if (!DefaultDrawing())
        return;
    double value = 0;
    const QString text = CellText(col, row, &value);
    if (gridStyle_ == gsImage) {
        drawImageCell(col, row, state, text, rect, painter);
        return;
    }
    // The fill comes before the text, both to lie beneath it and because fillStyle sets the pen
    // for it.
    fillStyle(col, row, state, value, rect, painter);
    DrawCellText(text, rect, alignmentOf(col, row), painter);
}

void TZulGrid::fillStyle(int col, int row, GridDrawState state, double value, const QRect& rect,
                         QPainter& painter) {
    const bool header = isHeader(col, row);
    const bool selected = state.testFlag(gdSelected);
    const auto fill = [&](TColor colour) { painter.fillRect(rect, qColor(colour)); };
    switch (gridStyle_) {
        case gsNone:
            // Without keyboard focus this style hides the selection by filling the cell with the
            // grid's own colour.
            if (!header && selected && !hasFocus()) {
                fill(Color());
                painter.setPen(qColor(clWindowText));
            }
            break;
        case gsThermography:
        case gsTermographyRelative:
            if (header) {
                fill(FixedColor());
            } else {
                fill(CalcolaColore(selected ? ceSelected : ceNormal, value));
                painter.setPen(qColor(clWindowText));
            }
            break;
        case gsSkin:
            if (header) {
                fill(CalcolaColore(ceFixed, value));
                painter.setPen(qColor(fixedText_));
                break;
            }
            painter.setPen(qColor(clBlack));
            // A selected cell gets no fill here unless the yellow highlight is on, so the base
            // fill stays visible.
            if (!selected)
                fill(CalcolaColore(ceNormal, value));
            else if (yellowHighLight_)
                fill(CalcolaColore(ceSelected, value));
            break;
        default:
            break;
    }
    // Drawn last so that it covers the header fill of the style above.
    if (isActiveHeader(col, row, false))
        fill(workingPoint_->ActiveRefColor());
}

void TZulGrid::drawImageCell(int col, int row, GridDrawState state, const QString& text,
                             const QRect& rect, QPainter& painter) {
    TPicture* picture = &cellImage_;
    TColor background = clWhite;
    TColor textColour = clBlack;
    if (isHeader(col, row)) {
        picture = &fixedCellImage_;
        background = fixedTextBackground_;
        textColour = fixedText_;
    } else if (state.testFlag(gdFocused) || (state.testFlag(gdSelected) && hasFocus())) {
        // A cell that is merely selected shows this picture only while the grid has keyboard
        // focus; one flagged as focused shows it regardless.
        picture = &selCellImage_;
        background = selTextBackground_;
    }
    const QFontMetrics metrics(painter.font());
    const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
    // The text is centred whatever the alignment settings: 18 pixels in a cell of 40 start 11 from
    // the left. Text wider than the cell starts before its edge and is cut by the clip below.
    const QPoint at(rect.left() + (rect.width() - textSize.width()) / 2,
                    rect.top() + (rect.height() - textSize.height()) / 2);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (alphaBlend_) {
        // The highlight goes beneath the picture, so it shows only where the picture lets it
        // through.
        if (isActiveHeader(col, row, true))
            painter.fillRect(rect, qColor(workingPoint_->ActiveRefColor()));
        // The same picture object serves many cells and both branches, so its transparency is set
        // before each draw.
        picture->SetTransparent(true);
        picture->Draw(painter, rect, alphaValue_);
    } else {
        picture->SetTransparent(false);
        picture->Draw(painter, rect);
        painter.fillRect(QRect(at, textSize), qColor(background));
    }
    painter.setPen(qColor(textColour));
    // drawText places the baseline at this point, so the ascent is added to the top of the text
    // box.
    painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text);
    painter.restore();
}

void TZulGrid::PaintOverCells(QPainter& painter) {
    TCustomDrawGrid::PaintOverCells(painter);
    // The marker needs at least one axis of type rtData.
    if (!workingPoint_->Visible() ||
        (colReferences_->Type() != rtData && rowReferences_->Type() != rtData))
        return;
    const TPicture& glyph = workingPoint_->Glyph();
    if (workingPoint_->CustomDrawing() && !glyph.Empty()) {
        glyph.Draw(painter,
                   QPoint(marker_.x() - glyph.Width() / 2, marker_.y() - glyph.Height() / 2));
        return;
    }
    const TColor fill =
        gridStyle_ == gsSkin ? CalcolaColore(ceWorkingPoint, 0) : workingPoint_->Color();
    // The dimension works as a radius: 10 gives a rectangle of 19 pixels starting 10 before the
    // centre, and the pen of 1 brings the ellipse to 20.
    const int d = workingPoint_->Dimension();
    painter.setBrush(qColor(fill));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(QRect(marker_.x() - d, marker_.y() - d, 2 * d - 1, 2 * d - 1));
}

}  // namespace controls
