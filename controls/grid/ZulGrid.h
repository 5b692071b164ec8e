#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "controls/base/AutoSizeLabel.h"
#include "controls/base/DataBinding.h"
#include "controls/base/Resizer.h"
#include "controls/grid/AutoSizedGrid.h"
#include "controls/grid/FormatDataNumber.h"
#include "controls/grid/GridFocusLinks.h"
#include "controls/grid/GridReference.h"
#include "controls/grid/GridStyles.h"
#include "controls/grid/GridWorkingPoint.h"
#include "controls/grid/Hsv.h"
#include "controls/grid/ModifyMode.h"
#include "controls/painted/Picture.h"
#include "device/values/arrays/TZulMatrix.h"

namespace controls {

// An advance map as the installer knows it: the matrix in the data cells, the breakpoint axes
// in a header row and a header column, a free text in the corner, and a live marker at the
// engine's working point, placed between the breakpoints so that a cell's centre stands for its
// breakpoint. Grid cell (col, row) shows matrix element (row − FixedRows, col − FixedCols).
// NextControl and PrevControl are where Up and Down leave the grid at its first and last data row.
class TFormModMappa;

class TZulGrid : public TAutoSizedGrid, public GridFocusLinks {
    Q_OBJECT

public:
    explicit TZulGrid(QWidget* parent = nullptr);
    ~TZulGrid() override;

    // --- Data
    TZulMatrix* Data() const { return data_.get(); }
    void SetData(TZulMatrix* matrix);
    QString DataFormat() const { return dataFormat_; }
    void SetDataFormat(const QString& format);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    QString ReferenceText() const { return referenceText_; }
    // Shows at the next repaint.
    void SetReferenceText(const QString& text) { referenceText_ = text; }

    TGridReference& ColReferences() const { return *colReferences_; }
    TGridReference& RowReferences() const { return *rowReferences_; }
    TGridWorkingPoint& WorkingPoint() const { return *workingPoint_; }
    TResizer& Resizer() const { return *resizer_; }

    // Counts and fixed counts from the matrix and the visible axes.
    void Refresh();

    // --- Sizes
    // The header column's (row's) own size; 0 shares the client area evenly.
    int FixedColWidth() const { return fixedColWidth_; }
    void SetFixedColWidth(int width);
    int FixedRowHeight() const { return fixedRowHeight_; }
    void SetFixedRowHeight(int height);

    // --- Styles
    TGridStyle GridStyle() const { return gridStyle_; }
    void SetGridStyle(TGridStyle style);
    const TPicture& GridCellImage() const { return cellImage_; }
    void SetGridCellImage(const TPicture& picture) { cellImage_ = picture; }
    const TPicture& GridSelCellImage() const { return selCellImage_; }
    void SetGridSelCellImage(const TPicture& picture) { selCellImage_ = picture; }
    const TPicture& GridFixedCellImage() const { return fixedCellImage_; }
    void SetGridFixedCellImage(const TPicture& picture) { fixedCellImage_ = picture; }
    TColor ColoreSfondoTextSelCel() const { return selTextBackground_; }
    void SetColoreSfondoTextSelCel(TColor colour) { selTextBackground_ = colour; }
    TColor ColoreSfondoTextFixCel() const { return fixedTextBackground_; }
    void SetColoreSfondoTextFixCel(TColor colour) { fixedTextBackground_ = colour; }
    TColor ColoreTextFixCel() const { return fixedText_; }
    void SetColoreTextFixCel(TColor colour) { fixedText_ = colour; }
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool on);
    int AlphaValue() const { return alphaValue_; }
    void SetAlphaValue(int value);
    TSkinColor SkinColor() const { return skinColor_; }
    void SetSkinColor(TSkinColor skin);
    bool YellowHighLight() const { return yellowHighLight_; }
    void SetYellowHighLight(bool on);
    // The colour of an element holding `value` in the current style.
    TColor CalcolaColore(TColoredElement kind, double value);
    // The skin style's minimum and maximum, from 255 and 0 over every element of the map.
    void AggiornaMinMaxMappa();
    const SkinRange& SkinMinMax() const { return skinMinMax_; }
    // The triple of the last thermography colour.
    const THsv& LastHsv() const { return hsv_; }

    // --- Working point
    // Index 1 moves the marker along the columns, any other along the rows.
    void SetCursorPosition(int index, double value);
    void CalcolaCoordinateWorkPoint();
    double GetInterpolatedValue();
    QPoint MarkerPosition() const { return marker_; }
    int ActiveCol() const { return activeCol_; }
    int ActiveRow() const { return activeRow_; }
    // Notices with unchanged live values since the last placement.
    int SkippedPlacements() const { return skipped_; }

    // The text grid cell (col, row) shows; a data cell's value goes to `value`.
    QString CellText(int col, int row, double* value = nullptr);
    // Repaints the header cells of one axis.
    void InvalidateHeaders(TGridReference::Axis axis);

    void loaded() override;

    std::function<void(TZulGrid& sender, int col, int row, const QRect& rect, GridDrawState state,
                       QPainter& painter)>
        OnDrawCell;

    // --- Editing
    // name=text lines of the value dialog: Caption, ButtonOk, ButtonCancel, GroupMode, Mode1,
    // Mode2, Mode3.
    QStringList MsgStrings() const { return msgStrings_; }
    void SetMsgStrings(const QStringList& lines);
    ModifyMode DefaultModModeSingle() const { return defaultModModeSingle_; }
    void SetDefaultModModeSingle(ModifyMode mode) { defaultModModeSingle_ = mode; }
    ModifyMode DefaultModModeMult() const { return defaultModModeMult_; }
    void SetDefaultModModeMult(ModifyMode mode) { defaultModModeMult_ = mode; }

    // Applies MsgStrings to the value dialog when it exists.
    void InitModifyDialog();
    // The value dialog for the selection; its OK is an undo step, the change and OnModifyGridData.
    void EditValoriMappa();
    // `value` into every selected cell, row by row, each cell written and repainted in turn.
    void ModificaValoriMappa(double value, int mode);
    // The breakpoint dialog of the column (true) or row (false) axis.
    void EditRiferimentiMappa(bool columns);
    // The value dialog once it was used.
    TFormModMappa* ModifyDialog() const { return modifyDialog_; }

    // The selection grown to whole rows (kind 1), whole columns (kind 2) or by one cell all
    // round (kind 0), then kept within the grid.
    void EstendiRaggioSelezione(int kind);
    void EstendiSelezioneRiga() { EstendiRaggioSelezione(1); }
    void EstendiSelezioneColonna() { EstendiRaggioSelezione(2); }
    void EstendiSelezioneRadialmente() { EstendiRaggioSelezione(0); }

    // Up to 8 steps of edits and pastes; a new data binding or dimension erases them.
    void BackupGridToUndoList();
    void Undo();
    bool CanUndo() const { return canUndo_; }
    void EraseUndoHistory();
    // The selection as tab-separated text on the clipboard, and a block back from it at the
    // selection's top-left cell.
    void Copy();
    void Paste();

    // After the value dialog's change was written.
    std::function<void(TZulGrid& sender)> OnModifyGridData;
    // After the breakpoint dialog of the column (row) axis wrote its breakpoints.
    std::function<void(TZulGrid& sender)> OnModifyGridColRef;
    std::function<void(TZulGrid& sender)> OnModifyGridRowRef;

protected:
    void DrawCell(int col, int row, const QRect& rect, GridDrawState state,
                  QPainter& painter) override;
    void PaintOverCells(QPainter& painter) override;
    bool PaintsBaseFill(int col, int row) const override;
    AxisSizes axisSizes(bool columns) const override;
    void Resize() override;
    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y,
                   bool doubleClick) override;
    // With goEditing: the element as the cell shows it; a read-only matrix keeps the editor
    // closed. An edit that is no number is dropped; no undo step and no event.
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& text) override;
    void WMDataChanged(const TZulSerialData* source) override;
    void WMChangeDataDim(int cols, int rows) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isHeader(int col, int row) const { return col < FixedCols() || row < FixedRows(); }
    bool isActiveHeader(int col, int row, bool anyType) const;
    void fillStyle(int col, int row, GridDrawState state, double value, const QRect& rect,
                   QPainter& painter);
    void drawImageCell(int col, int row, GridDrawState state, const QString& text,
                       const QRect& rect, QPainter& painter);
    std::vector<double> breakpoints(const TGridReference& axis) const;
    bool axisTakesPart(const TGridReference& axis) const;
    void storeProportions();
    TAlignment alignmentOf(int col, int row) const;

    DataBinding<TZulMatrix> data_{*this};
    QString dataFormat_;
    TAlignment alignment_ = taCenter;
    QString referenceText_;
    TResizer* resizer_ = nullptr;
    TGridReference* colReferences_ = nullptr;
    TGridReference* rowReferences_ = nullptr;
    TGridWorkingPoint* workingPoint_ = nullptr;

    int fixedColWidth_ = 0;
    int fixedRowHeight_ = 0;
    std::optional<std::vector<double>> colProportions_;
    std::optional<std::vector<double>> rowProportions_;

    TGridStyle gridStyle_ = gsNone;
    TPicture cellImage_;
    TPicture selCellImage_;
    TPicture fixedCellImage_;
    TColor selTextBackground_ = 13425402;
    TColor fixedTextBackground_ = 2498529;
    TColor fixedText_ = clWhite;
    bool alphaBlend_ = false;
    int alphaValue_ = 255;
    TSkinColor skinColor_ = scRed;
    bool yellowHighLight_ = false;
    THsv hsv_;
    SkinRange skinMinMax_;

    double x_ = 0;
    double y_ = 0;
    double lastX_ = 0;
    double lastY_ = 0;
    int skipped_ = 0;
    QPoint marker_;
    int activeCol_ = 0;
    int activeRow_ = 0;
    bool painting_ = false;

    struct UndoRecord {
        int col;
        int row;
        double value;
    };
    using UndoStep = std::vector<UndoRecord>;
    void pushUndoStep(const TGridRect& block);
    // Repaints one cell before the next write.
    void repaintCell(int col, int row);

    QStringList msgStrings_;
    ModifyMode defaultModModeSingle_ = mmAbsolute;
    ModifyMode defaultModModeMult_ = mmLinear;
    TFormModMappa* modifyDialog_ = nullptr;
    std::deque<UndoStep> undo_;
    bool canUndo_ = false;
};

}  // namespace controls
