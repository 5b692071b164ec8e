#pragma once

#include <QFlags>
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

#include "controls/base/AutoSizeLabel.h"
#include "controls/base/ControlBase.h"
#include "controls/painted/Colors.h"

class QLineEdit;
class QPainter;

namespace controls {

enum TGridOption {
    goFixedVertLine = 0x1,
    goFixedHorzLine = 0x2,
    goVertLine = 0x4,
    goHorzLine = 0x8,
    goRangeSelect = 0x10,
    goDrawFocusSelected = 0x20,
    goEditing = 0x40,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

enum TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(GridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridDrawState)

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };

// Grid coordinates of a block of cells, both corners included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool contains(int col, int row) const {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
    bool operator==(const TGridRect&) const = default;
};

// An owner-drawn grid of cells with fixed header rows and columns in front. Every cell, header
// and corner included, goes through DrawCell, and a hook paints over all cells afterwards, so a
// derived grid can draw across cell borders. Cells are laid out in client coordinates (the
// contents rectangle inside the border): a grid line of GridLineWidth pixels follows every cell.
// The grid does not scroll: what does not fit the client area is clipped.
// With goEditing a line edit over the current cell takes typed text: F2, Enter or a typed
// character opens it (the character replacing the text); Enter, a move to another cell or the
// focus going elsewhere closes it and hands its text to SetEditText once; Escape drops the text.
class TCustomDrawGrid : public ControlBase<QFrame> {
    Q_OBJECT

public:
    explicit TCustomDrawGrid(QWidget* parent = nullptr);
    ~TCustomDrawGrid() override;

    // --- Dimensions. A count is kept above the fixed count; a fixed count below the count.
    int ColCount() const { return int(colWidths_.size()); }
    void SetColCount(int count);
    int RowCount() const { return int(rowHeights_.size()); }
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);
    // All four at once, so that no intermediate count is raised above the fixed one.
    void SetGridSize(int cols, int rows, int fixedCols, int fixedRows);

    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int DefaultColWidth() const { return defaultColWidth_; }
    // Resets every column's width.
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int width);

    // --- Appearance
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style) { scrollBars_ = style; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    TColor Color() const { return color_; }
    void SetColor(TColor colour);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor colour);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on);
    // A TColor as this grid paints it, system colours from its palette.
    QColor qColor(TColor colour) const;

    // --- Current cell and selection (data cells only)
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int col) { moveTo(col, row_, false); }
    void SetRow(int row) { moveTo(col_, row, false); }
    TGridRect Selection() const;
    void SetSelection(const TGridRect& selection);
    // Asked before the current cell moves to (col, row); false in `CanSelect` keeps it where it
    // is.
    std::function<void(TCustomDrawGrid& sender, int col, int row, bool& CanSelect)> OnSelectCell;

    // --- Geometry in client coordinates
    int ClientWidth() const { return contentsRect().width(); }
    int ClientHeight() const { return contentsRect().height(); }
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // Empty at (0, 0) for a cell outside the grid.
    QRect CellRect(int col, int row) const;
    // The cell under a client point; a point on the line after a cell belongs to that cell.
    // False, with both set to -1, outside every cell.
    bool MouseToCell(int x, int y, int& col, int& row) const;
    // Data columns (rows) that fit the client area whole.
    int VisibleColCount() const;
    int VisibleRowCount() const;
    void InvalidateCell(int col, int row);
    // Client rectangle, repainted without erasing.
    void InvalidateRect(const QRect& rect);

    // --- In-place editing
    bool EditorMode() const { return editorMode_; }
    // True opens the editor on the current cell (only with goEditing); false closes it and
    // hands its text to SetEditText.
    void SetEditorMode(bool on);
    // The editor while it is open, else null.
    QLineEdit* InplaceEditor() const;

protected:
    // The text the editor opens with. Setting EditorMode false here keeps the editor closed.
    virtual QString GetEditText(int col, int row);
    // The text of an editor that has just closed (EditorMode is already false).
    virtual void SetEditText(int col, int row, const QString& text);

    // Paints one cell whose base fill is done; the painter's brush is that fill.
    virtual void DrawCell(int col, int row, const QRect& rect, GridDrawState state,
                          QPainter& painter);
    // Paints over every cell once the cells and lines are painted.
    virtual void PaintOverCells(QPainter& painter);
    // False leaves the cell's area to whatever lies behind the grid.
    virtual bool PaintsBaseFill(int col, int row) const;
    // The current cell may move to (col, row): OnSelectCell decides.
    virtual bool SelectCell(int col, int row);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    // The client area changed size.
    virtual void Resize();
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y,
                           bool doubleClick);

    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;
    void BoundsChanged(const QRect& before) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    QPoint clientOrigin() const { return contentsRect().topLeft(); }
    // A cell's text on a transparent background, centred vertically and placed by `alignment`
    // two pixels in from the side it keeps to.
    static void DrawCellText(const QString& text, const QRect& rect, TAlignment alignment,
                             QPainter& painter);
    bool isSelected(int col, int row) const;

private:
    void setCounts(int cols, int rows);
    void moveTo(int col, int row, bool extend);
    void paintCell(QPainter& painter, int col, int row, const QRect& rect);
    void paintLines(QPainter& painter, int col, int row, const QRect& rect);
    void drawFocus(QPainter& painter);
    int firstDataCol() const { return fixedCols_; }
    int firstDataRow() const { return fixedRows_; }
    // Opens the editor with GetEditText's text, or with `typed` in its place.
    void showEditor(const QString* typed);
    // Closes the editor; with `commit` its text goes to SetEditText.
    void hideEditor(bool commit);
    // Keeps the editor over its cell after the cells moved; closes it when the cell is gone.
    void placeEditor();
    QRect editorRect() const;
    bool editorKey(QKeyEvent& event);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    TGridOptions options_ =
        TGridOptions(goFixedVertLine) | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TScrollStyle scrollBars_ = ssBoth;
    TBorderStyle borderStyle_ = bsSingle;
    TColor color_ = clWindow;
    TColor fixedColor_ = clBtnFace;
    bool defaultDrawing_ = true;
    int col_ = 1;
    int row_ = 1;
    int anchorCol_ = 1;
    int anchorRow_ = 1;
    bool dragging_ = false;
    bool editorMode_ = false;
    int editCol_ = -1;
    int editRow_ = -1;
    QPointer<QLineEdit> editor_;
};

}  // namespace controls
