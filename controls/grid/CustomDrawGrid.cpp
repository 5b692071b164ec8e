/*
 * Draws a grid of cells and handles its current cell, range selection, input and geometry, leaving
 * the content of the cells to derived classes through virtual steps. Mouse and keyboard moves end
 * in moveTo, which clamps the target, asks SelectCell for permission and repaints what changed.
 * The current cell and the anchor together span the selection. Cell rectangles are in client
 * coordinates, so painting and the mouse handlers convert by clientOrigin(). Changes of counts or
 * sizes notify the virtual hooks first and then place the editor again.
 */
#include "controls/grid/CustomDrawGrid.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace controls {

TCustomDrawGrid::TCustomDrawGrid(QWidget* parent) : ControlBase<QFrame>(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
}

TCustomDrawGrid::~TCustomDrawGrid() {
    // The editor must not report a focus loss to a grid that is half destroyed.
    editorMode_ = false;
    if (editor_)
        editor_->removeEventFilter(this);
    // Deleted while the grid's members still exist; without an editor, deleting null does nothing.
    delete editor_;
}

// --- Dimensions

void TCustomDrawGrid::SetColCount(int count) {
    setCounts(count, RowCount());
}

void TCustomDrawGrid::SetRowCount(int count) {
    setCounts(ColCount(), count);
}

void TCustomDrawGrid::setCounts(int cols, int rows) {
    // At least one column and one row must remain beyond the fixed ones: with 2 fixed columns a
    // request for 1 becomes 3. The clamp in moveTo relies on this, as its lower bound must not
    // exceed its upper one.
    cols = std::max(cols, fixedCols_ + 1);
    rows = std::max(rows, fixedRows_ + 1);
    const int oldCols = ColCount();
    const int oldRows = RowCount();
    if (cols == oldCols && rows == oldRows)
        return;
    // Surviving columns and rows keep their sizes, and added ones get the default.
    colWidths_.resize(std::size_t(cols), defaultColWidth_);
    rowHeights_.resize(std::size_t(rows), defaultRowHeight_);
    const TGridRect kept = Selection();
    // The current cell and the anchor are pulled inside the new counts before SizeChanged and
    // placeEditor run, so that both find indices that exist.
    col_ = std::min(col_, cols - 1);
    row_ = std::min(row_, rows - 1);
    anchorCol_ = std::min(std::max(kept.Left, fixedCols_), cols - 1);
    anchorRow_ = std::min(std::max(kept.Top, fixedRows_), rows - 1);
    SizeChanged(oldCols, oldRows);
    placeEditor();
    update();
}

void TCustomDrawGrid::SetFixedCols(int count) {
    SetGridSize(ColCount(), RowCount(), count, fixedRows_);
}

void TCustomDrawGrid::SetFixedRows(int count) {
    SetGridSize(ColCount(), RowCount(), fixedCols_, count);
}

void TCustomDrawGrid::SetGridSize(int cols, int rows, int fixedCols, int fixedRows) {
    // Stored first, because setCounts measures its minimum against the fixed counts.
    fixedCols_ = std::max(fixedCols, 0);
    fixedRows_ = std::max(fixedRows, 0);
    setCounts(cols, rows);
    // Needed even when setCounts returned early: more fixed columns or rows may now cover the
    // current cell or the anchor, which must lie outside the fixed area.
    col_ = std::max(col_, fixedCols_);
    row_ = std::max(row_, fixedRows_);
    anchorCol_ = std::max(anchorCol_, fixedCols_);
    anchorRow_ = std::max(anchorRow_, fixedRows_);
    update();
}

int TCustomDrawGrid::ColWidths(int col) const {
    return col >= 0 && col < ColCount() ? colWidths_[std::size_t(col)] : 0;
}

void TCustomDrawGrid::SetColWidths(int col, int width) {
    // An index out of range or an unchanged width is dropped without a notification.
    if (col < 0 || col >= ColCount() || colWidths_[std::size_t(col)] == width)
        return;
    colWidths_[std::size_t(col)] = width;
    // Runs before the editor is placed, so that widths changed again by an override are the ones
    // the editor follows.
    ColWidthsChanged();
    placeEditor();
    update();
}

int TCustomDrawGrid::RowHeights(int row) const {
    return row >= 0 && row < RowCount() ? rowHeights_[std::size_t(row)] : 0;
}

void TCustomDrawGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= RowCount() || rowHeights_[std::size_t(row)] == height)
        return;
    rowHeights_[std::size_t(row)] = height;
    RowHeightsChanged();
    placeEditor();
    update();
}

void TCustomDrawGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = width;
    // Overwrites widths that were set column by column, and reports them with one notification
    // instead of one for each column.
    std::fill(colWidths_.begin(), colWidths_.end(), width);
    ColWidthsChanged();
    placeEditor();
    update();
}

void TCustomDrawGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
    std::fill(rowHeights_.begin(), rowHeights_.end(), height);
    RowHeightsChanged();
    placeEditor();
    update();
}

void TCustomDrawGrid::SetGridLineWidth(int width) {
    gridLineWidth_ = std::max(width, 0);
    placeEditor();
    update();
}

// --- Appearance

void TCustomDrawGrid::SetOptions(TGridOptions options) {
    options_ = options;
    update();
}

void TCustomDrawGrid::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    setFrameStyle(style == bsSingle ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    // A different frame changes the client size while the outer size stays the same, which
    // BoundsChanged would not report, so Resize is called from here.
    Resize();
    placeEditor();
    update();
}

void TCustomDrawGrid::SetColor(TColor colour) {
    color_ = colour;
    update();
}

void TCustomDrawGrid::SetFixedColor(TColor colour) {
    fixedColor_ = colour;
    update();
}

void TCustomDrawGrid::SetDefaultDrawing(bool on) {
    defaultDrawing_ = on;
    update();
}

QColor TCustomDrawGrid::qColor(TColor colour) const {
    return fromTColor(colour, palette());
}

// --- Current cell and selection

TGridRect TCustomDrawGrid::Selection() const {
    // The anchor may lie on either side of the current cell: a current cell (1, 4) and an anchor
    // (3, 2) give columns 1 to 3 and rows 2 to 4.
    return {std::min(col_, anchorCol_), std::min(row_, anchorRow_), std::max(col_, anchorCol_),
            std::max(row_, anchorRow_)};
}

void TCustomDrawGrid::SetSelection(const TGridRect& selection) {
    // This move sets the anchor at the top left; the next one stretches the selection to the
    // bottom right, which becomes the current cell. Without goRangeSelect the next move takes the
    // anchor along and only the last cell stays selected.
    moveTo(selection.Left, selection.Top, false);
    moveTo(selection.Right, selection.Bottom, true);
}

bool TCustomDrawGrid::isSelected(int col, int row) const {
    return col >= fixedCols_ && row >= fixedRows_ && Selection().contains(col, row);
}

void TCustomDrawGrid::moveTo(int col, int row, bool extend) {
    // Callers may pass a cell off the grid or in the fixed area, such as col_ - 1 at the left
    // edge; it lands on the nearest cell that can be current.
    col = std::clamp(col, fixedCols_, ColCount() - 1);
    row = std::clamp(row, fixedRows_, RowCount() - 1);
    // An editor open on another cell is closed before SelectCell is asked, so it closes even when
    // the move is then refused.
    if (editorMode_ && (col != editCol_ || row != editRow_))
        hideEditor(true);
    if (!SelectCell(col, row))
        return;
    const TGridRect before = Selection();
    col_ = col;
    row_ = row;
    // An extending move leaves the anchor in place, which is what stretches the selection.
    if (!extend || !options_.testFlag(goRangeSelect)) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    const TGridRect after = Selection();
    if (before == after && !extend)
        return;
    // The old block is repainted as well as the new one, so that cells leaving the selection lose
    // their highlight. The added line width takes in the lines right of and below the block.
    for (const TGridRect& block : {before, after}) {
        const QRect first = CellRect(block.Left, block.Top);
        const QRect last = CellRect(block.Right, block.Bottom);
        InvalidateRect(first.united(last).adjusted(0, 0, gridLineWidth_, gridLineWidth_));
    }
}

// --- Geometry

void TCustomDrawGrid::SetClientWidth(int width) {
    // Adds what lies outside the client area: with 202 outside and 200 inside, a request for 300
    // sets 302.
    setWidth(width + this->width() - ClientWidth());
}

void TCustomDrawGrid::SetClientHeight(int height) {
    setHeight(height + this->height() - ClientHeight());
}

QRect TCustomDrawGrid::CellRect(int col, int row) const {
    // An index out of range gives an empty rectangle, which InvalidateCell and drawFocus test for.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return {};
    // There is no scroll offset, so column 0 starts at 0; with columns 64 wide and a line of 1,
    // column 2 starts at 130.
    int left = 0;
    for (int c = 0; c < col; ++c)
        left += colWidths_[std::size_t(c)] + gridLineWidth_;
    int top = 0;
    for (int r = 0; r < row; ++r)
        top += rowHeights_[std::size_t(r)] + gridLineWidth_;
    return {left, top, colWidths_[std::size_t(col)], rowHeights_[std::size_t(row)]};
}

namespace {

// The index whose span (size plus the line after it) holds `at`, or -1.
int spanAt(const std::vector<int>& sizes, int lineWidth, int at) {
    if (at < 0)
        return -1;
    // The line belongs to the cell before it: with sizes of 10 and a line of 1, position 10 is
    // still index 0 and 11 is index 1.
    int start = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        start += sizes[i] + lineWidth;
        if (at < start)
            return int(i);
    }
    return -1;
}

// Spans from `first` on that end inside `limit`.
int wholeSpans(const std::vector<int>& sizes, int lineWidth, int first, int limit) {
    // Skips the spans before `first`, which must not be negative, but still counts their pixels
    // against the limit.
    int start = 0;
    for (int i = 0; i < first && i < int(sizes.size()); ++i)
        start += sizes[std::size_t(i)] + lineWidth;
    int count = 0;
    for (std::size_t i = std::size_t(first); i < sizes.size(); ++i) {
        start += sizes[i];
        // The line after a span need not fit. With sizes of 10, a line of 1 and `first` 1, the
        // second counted span ends at 32: a limit of 32 gives 2 and a limit of 31 gives 1.
        if (start > limit)
            break;
        ++count;
        start += lineWidth;
    }
    return count;
}

}  // namespace

bool TCustomDrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = spanAt(colWidths_, gridLineWidth_, x);
    row = spanAt(rowHeights_, gridLineWidth_, y);
    if (col < 0 || row < 0) {
        // A miss on one axis clears both, so that a caller never gets half a cell.
        col = row = -1;
        return false;
    }
    return true;
}

int TCustomDrawGrid::VisibleColCount() const {
    return wholeSpans(colWidths_, gridLineWidth_, fixedCols_, ClientWidth());
}

int TCustomDrawGrid::VisibleRowCount() const {
    return wholeSpans(rowHeights_, gridLineWidth_, fixedRows_, ClientHeight());
}

void TCustomDrawGrid::InvalidateCell(int col, int row) {
    const QRect cell = CellRect(col, row);
    if (!cell.isEmpty())
        InvalidateRect(cell);
}

void TCustomDrawGrid::InvalidateRect(const QRect& rect) {
    // Moves the rectangle from client to widget coordinates and cuts it to the contents, leaving
    // the frame out.
    update(rect.translated(clientOrigin()).intersected(contentsRect()));
}

// --- Virtual steps

void TCustomDrawGrid::DrawCell(int, int, const QRect&, GridDrawState, QPainter&) {}

void TCustomDrawGrid::PaintOverCells(QPainter&) {}

// An override that returns false makes paintCell skip the background fill of that cell. The answer
// for the last cell also decides whether the area beyond the cells is filled.
bool TCustomDrawGrid::PaintsBaseFill(int, int) const {
    return true;
}

bool TCustomDrawGrid::SelectCell(int col, int row) {
    // Without a handler each cell may be selected; a handler refuses by clearing the flag.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(*this, col, row, canSelect);
    return canSelect;
}

void TCustomDrawGrid::ColWidthsChanged() {}

void TCustomDrawGrid::RowHeightsChanged() {}

void TCustomDrawGrid::SizeChanged(int, int) {}

void TCustomDrawGrid::Resize() {}

void TCustomDrawGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                                int y, bool doubleClick) {
    if (button != Qt::LeftButton)
        return;
    int col = 0;
    int row = 0;
    // A press beside the cells or on a fixed one changes nothing and starts no drag.
    if (!MouseToCell(x, y, col, row) || col < fixedCols_ || row < fixedRows_)
        return;
    moveTo(col, row, modifiers.testFlag(Qt::ShiftModifier));
    // A double click on an editable grid opens the editor instead of starting a drag, so later
    // mouse moves do not stretch the selection.
    dragging_ = !(doubleClick && options_.testFlag(goEditing));
    if (!dragging_)
        SetEditorMode(true);
}

// --- Input

void TCustomDrawGrid::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    // The base goes first; if it sets the key to 0, the switch below falls to its default and does
    // nothing more.
    ControlBase<QFrame>::KeyDown(key, modifiers);
    const bool extend = modifiers.testFlag(Qt::ShiftModifier);
    // At least 1, so that the page keys still move when no row fits whole.
    const int page = std::max(VisibleRowCount(), 1);
    switch (key) {
        case Qt::Key_Left:
            moveTo(col_ - 1, row_, extend);
            break;
        case Qt::Key_Right:
            moveTo(col_ + 1, row_, extend);
            break;
        case Qt::Key_Up:
            moveTo(col_, row_ - 1, extend);
            break;
        case Qt::Key_Down:
            moveTo(col_, row_ + 1, extend);
            break;
        case Qt::Key_Home:
            moveTo(fixedCols_, modifiers.testFlag(Qt::ControlModifier) ? fixedRows_ : row_, extend);
            break;
        case Qt::Key_End:
            moveTo(ColCount() - 1, modifiers.testFlag(Qt::ControlModifier) ? RowCount() - 1 : row_,
                   extend);
            break;
        case Qt::Key_PageUp:
            moveTo(col_, row_ - page, extend);
            break;
        case Qt::Key_PageDown:
            moveTo(col_, row_ + page, extend);
            break;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without goEditing the key is left as it is, so it does not count as used.
            if (!options_.testFlag(goEditing))
                return;
            SetEditorMode(true);
            break;
        default:
            return;
    }
    // Marks the key as used, even when the move was clamped or refused.
    key = 0;
}

void TCustomDrawGrid::BoundsChanged(const QRect& before) {
    ControlBase<QFrame>::BoundsChanged(before);
    // A plain move of the widget leaves the client size alone and needs no Resize.
    if (before.size() != size())
        Resize();
}

void TCustomDrawGrid::mousePressEvent(QMouseEvent* event) {
    // Event positions count from the widget's corner, cell positions from the client origin.
    const QPoint at = event->position().toPoint() - clientOrigin();
    MouseDown(event->button(), event->modifiers(), at.x(), at.y(), false);
}

void TCustomDrawGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() - clientOrigin();
    MouseDown(event->button(), event->modifiers(), at.x(), at.y(), true);
}

void TCustomDrawGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint() - clientOrigin();
    // A drag may leave the grid. Left of it or above it the position becomes 0, and moveTo then
    // raises a fixed index to the first movable one; past the last cell spanAt gives -1, which
    // becomes the last index below.
    int col = spanAt(colWidths_, gridLineWidth_, std::max(at.x(), 0));
    int row = spanAt(rowHeights_, gridLineWidth_, std::max(at.y(), 0));
    if (col < 0)
        col = ColCount() - 1;
    if (row < 0)
        row = RowCount() - 1;
    if (col != col_ || row != row_)
        moveTo(col, row, true);
}

void TCustomDrawGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void TCustomDrawGrid::focusInEvent(QFocusEvent* event) {
    ControlBase<QFrame>::focusInEvent(event);
    // The highlight and the dotted frame depend on hasFocus(), so gaining or losing focus repaints
    // the grid.
    update();
}

void TCustomDrawGrid::focusOutEvent(QFocusEvent* event) {
    ControlBase<QFrame>::focusOutEvent(event);
    update();
}

void TCustomDrawGrid::changeEvent(QEvent* event) {
    ControlBase<QFrame>::changeEvent(event);
    // The palette's current colour group follows the activation of the window, so colours taken
    // from it can change here.
    if (event->type() == QEvent::ActivationChange)
        update();
}

// --- Painting

void TCustomDrawGrid::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRegion region = event->region().intersected(contentsRect());
    painter.setClipRegion(region);
    painter.translate(clientOrigin());
    painter.setFont(font());
    // The painter now works in client coordinates, so the region to test cells against is shifted
    // the same way.
    const QRegion clientRegion = region.translated(-clientOrigin());
    for (int row = 0; row < RowCount(); ++row) {
        for (int col = 0; col < ColCount(); ++col) {
            const QRect cell = CellRect(col, row);
            if (cell.left() >= ClientWidth() || cell.top() >= ClientHeight())
                continue;
            // The test includes the cell's right and bottom lines, as they are painted together
            // with the cell.
            if (!clientRegion.intersects(cell.adjusted(0, 0, gridLineWidth_, gridLineWidth_)))
                continue;
            // Keeps pens, fonts or clips that DrawCell sets from reaching the lines and the next
            // cell.
            painter.save();
            paintCell(painter, col, row, cell);
            painter.restore();
            paintLines(painter, col, row, cell);
        }
    }
    // What the cells leave of the client area looks like the grid's empty background.
    const QRect last = CellRect(ColCount() - 1, RowCount() - 1);
    const QRect cells(0, 0, last.left() + last.width() + gridLineWidth_,
                      last.top() + last.height() + gridLineWidth_);
    if (PaintsBaseFill(ColCount() - 1, RowCount() - 1))
        for (const QRect& rest : QRegion(0, 0, ClientWidth(), ClientHeight()) - cells)
            painter.fillRect(rest, qColor(color_));
    // Drawn after all cells and lines, so that no neighbour paints over the dotted frame.
    drawFocus(painter);
    painter.save();
    PaintOverCells(painter);
    painter.restore();
}

void TCustomDrawGrid::DrawCellText(const QString& text, const QRect& rect, TAlignment alignment,
                                   QPainter& painter) {
    const QFontMetrics metrics(painter.font());
    const int width = metrics.horizontalAdvance(text);
    // Centres the line of text: a cell 24 high and a font 16 high leave 4 above. The ascent is
    // added below because drawText takes the baseline, not the top.
    const int top = rect.top() + (rect.height() - metrics.height()) / 2;
    int left = rect.left() + (rect.width() - width) / 2;
    if (alignment == taLeftJustify)
        left = rect.left() + 2;
    else if (alignment == taRightJustify)
        left = rect.left() + rect.width() - width - 2;
    painter.save();
    // Narrows the clip already in force instead of replacing it, so long text stays inside both
    // the cell and the area being repainted.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(QPoint(left, top + metrics.ascent()), text);
    painter.restore();
}

void TCustomDrawGrid::paintCell(QPainter& painter, int col, int row, const QRect& rect) {
    GridDrawState state;
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    if (fixed)
        state |= gdFixed;
    if (isSelected(col, row))
        state |= gdSelected;
    if (!fixed && col == col_ && row == row_ && hasFocus())
        state |= gdFocused;
    TColor fill = color_;
    TColor text = clWindowText;
    if (fixed) {
        fill = fixedColor_;
        text = clBtnText;
    } else if (state.testFlag(gdSelected) &&
               (!state.testFlag(gdFocused) || options_.testFlag(goDrawFocusSelected))) {
        // The focused cell is part of the selection but keeps the plain colours unless
        // goDrawFocusSelected is set, which makes it stand out from the rest of a range.
        fill = clHighlight;
        text = clHighlightText;
    }
    // Set even when the fill is skipped, so that DrawCell finds the cell's brush and text colour
    // in the painter.
    painter.setBrush(qColor(fill));
    painter.setPen(qColor(text));
    if (PaintsBaseFill(col, row))
        painter.fillRect(rect, painter.brush());
    DrawCell(col, row, rect, state, painter);
}

void TCustomDrawGrid::paintLines(QPainter& painter, int col, int row, const QRect& rect) {
    if (gridLineWidth_ <= 0)
        return;
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    const QColor line = qColor(fixed ? clGray : clSilver);
    // A line that is switched off still takes up its width, so it is painted in the background
    // colour instead of being left unpainted.
    const QColor blank = qColor(fixed ? fixedColor_ : color_);
    const bool vertical = options_.testFlag(fixed ? goFixedVertLine : goVertLine);
    const bool horizontal = options_.testFlag(fixed ? goFixedHorzLine : goHorzLine);
    // The right-hand line also covers the corner where the two lines meet, so the bottom one needs
    // only the cell's width.
    painter.fillRect(QRect(rect.left() + rect.width(), rect.top(), gridLineWidth_,
                           rect.height() + gridLineWidth_),
                     vertical ? line : blank);
    painter.fillRect(QRect(rect.left(), rect.top() + rect.height(), rect.width(), gridLineWidth_),
                     horizontal ? line : blank);
}

void TCustomDrawGrid::drawFocus(QPainter& painter) {
    if (!hasFocus())
        return;
    const QRect cell = CellRect(col_, row_);
    if (cell.isEmpty())
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(qColor(clWindowText), 1, Qt::DotLine));
    // drawRect with a pen of 1 covers one pixel more than the rectangle in each direction; taking
    // 1 off keeps the frame inside the cell.
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.restore();
}

}  // namespace controls
