#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "controls/base/Resizer.h"
#include "controls/grid/AutoSizedGrid.h"
#include "controls/grid/GridFocusLinks.h"
#include "controls/grid/ModifyMode.h"

namespace controls {

class TFormModMappa;

class TZulVectorItems;

enum TVectorItemsType { viVertVector, viHorzVector };

using TWriteVectorItemEvent =
    std::function<void(TZulVectorItems& Sender, int Index, double& Value, bool& Abort)>;
using TGetCellColorEvent = std::function<void(TZulVectorItems& Sender, int Index, TColor& Color)>;
using TGetItemLimitsEvent =
    std::function<void(TZulVectorItems& Sender, int Index, double& MinValue, double& MaxValue)>;
using TGetItemPrecisionEvent =
    std::function<void(TZulVectorItems& Sender, double& Precision, int Index)>;

// A short list of numbers it owns, each beside its label, edited through the map grid's value
// dialog. It is bound to no device value: every write goes through a step, limits and a last
// word of the owner's (OnGetPrecision, OnGetLimits, OnWriteItem), so the owner connects it to any
// store. Items run down the rows (viVertVector, labels in column 0) or along the columns
// (viHorzVector, labels in row 0); an item's index is its row or its column.
class TZulVectorItems : public TAutoSizedGrid, public GridFocusLinks {
    Q_OBJECT

public:
    explicit TZulVectorItems(QWidget* parent = nullptr);

    // --- Items
    int VectorSize() const { return int(values_.size()); }
    // Below 1 gives 1. Every value becomes 0; labels "k" are added for new items and dropped
    // for removed ones.
    void SetVectorSize(int size);
    // 0 outside the vector.
    double GetValues(int index) const;
    // Stores without any event; outside the vector nothing happens.
    void SetValues(int index, double value);
    // Line i labels item i.
    QStringList ItemsStrings() const { return itemsStrings_; }
    void SetItemsStrings(const QStringList& lines);
    TVectorItemsType VectorType() const { return vectorType_; }
    void SetVectorType(TVectorItemsType type);
    // Rows (columns) and the fixed label column (row) for the size and the type.
    void Refresh();

    // --- Writes: step, then limits, then OnWriteItem. True when the write was vetoed.
    bool DoWriteItem(int index, double value);
    // `value` on the item's step; unchanged without a step.
    double DoGetPrecision(int index, double value);
    // `value` within the item's limits when EnableLimits is set; limits of 0 and 0 are none.
    double DoGetLimits(int index, double value);
    // The background of a value cell.
    TColor DoGetCellColor(int index);
    bool EnableLimits() const { return enableLimits_; }
    void SetEnableLimits(bool on) { enableLimits_ = on; }

    // --- Appearance
    TAlignment AlignmentText() const { return alignmentText_; }
    void SetAlignmentText(TAlignment alignment);
    TAlignment AlignmentValue() const { return alignmentValue_; }
    void SetAlignmentValue(TAlignment alignment);
    QString DataFormat() const { return dataFormat_; }
    void SetDataFormat(const QString& format);
    TResizer& Resizer() const { return *resizer_; }

    // --- Sizes
    // The label column's width (row's height); 0 shares the client area evenly.
    int FixedDimension() const { return fixedDimension_; }
    void SetFixedDimension(int size);

    // --- Value dialog
    // name=text lines: Caption, ButtonOk, ButtonCancel, GroupMode, Mode1, Mode2, Mode3.
    QStringList MsgStrings() const { return msgStrings_; }
    void SetMsgStrings(const QStringList& lines);
    void InitModifyDialog();
    // The dialog for the selected items; OK changes them, with no undo step and no event.
    void EditValoriMappa();
    // `value` into every selected item through DoWriteItem, then one repaint.
    void ModificaValoriMappa(double value, int mode);
    // The value dialog once it was used.
    TFormModMappa* ModifyDialog() const { return modifyDialog_; }

    // Has the last word on every write: may change the value or set `abort` to store nothing.
    TWriteVectorItemEvent OnWriteItem;
    TGetCellColorEvent OnGetCellColor;
    TGetItemLimitsEvent OnGetLimits;
    // A step of 0 leaves values as they are.
    TGetItemPrecisionEvent OnGetPrecision;
    // Paints a cell first. With DefaultDrawing the editor's own drawing follows and fills the
    // cell unless it is selected in the focused editor; without, the handler draws it alone.
    std::function<void(TZulVectorItems& sender, int col, int row, const QRect& rect,
                       GridDrawState state, QPainter& painter)>
        OnDrawCell;

protected:
    void DrawCell(int col, int row, const QRect& rect, GridDrawState state,
                  QPainter& painter) override;
    AxisSizes axisSizes(bool columns) const override;
    void Resize() override;
    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y,
                   bool doubleClick) override;
    // With goEditing: the stored value, not stepped; the edit is written through DoWriteItem.
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& text) override;
    bool event(QEvent* event) override;

private:
    bool isLabel(int col, int row) const { return col < FixedCols() || row < FixedRows(); }
    int indexOf(int col, int row) const { return vectorType_ == viVertVector ? row : col; }

    std::vector<double> values_;
    QStringList itemsStrings_;
    TVectorItemsType vectorType_ = viVertVector;
    bool enableLimits_ = false;
    TAlignment alignmentText_ = taLeftJustify;
    TAlignment alignmentValue_ = taCenter;
    QString dataFormat_;
    TResizer* resizer_ = nullptr;
    int fixedDimension_ = 0;
    QStringList msgStrings_;
    TFormModMappa* modifyDialog_ = nullptr;
};

}  // namespace controls
