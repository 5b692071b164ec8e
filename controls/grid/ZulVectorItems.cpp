/*
 * Shows and edits a short list of labelled numbers as a grid of two lines, one of labels and one
 * of values. Dialog and typed edits go through DoWriteItem(), which rounds to the item's step,
 * applies its limits, asks OnWriteItem and only then stores, while SetValues() stores directly.
 * vectorType_ decides whether the row or the column is the item's index. A new size or direction
 * ends in Refresh(), which reshapes the grid to match.
 */
#include "controls/grid/ZulVectorItems.h"

#include <QPainter>
#include <cmath>

#include "controls/grid/FormModMappa.h"
#include "controls/grid/FormatDataNumber.h"
#include "controls/grid/GridStyles.h"
#include "platform/system/ScreenCursor.h"
#include "platform/system/WindowMessages.h"
#include "platform/text/NumberText.h"

namespace controls {

TZulVectorItems::TZulVectorItems(QWidget* parent) : TAutoSizedGrid(parent) {
    resizer_ = new TResizer(*this);
    resizer_->SetResizingMode(resizer_->ResizingMode() | raVertical | raCorner);
    msgStrings_ = TFormModMappa::DefaultTexts(QStringLiteral("Modifica valori"));
    SetScrollBars(ssNone);
    SetOptions(Options() | goDrawFocusSelected);
    // values_ is empty until here, so going from 0 to 10 creates the values, the labels "1" to
    // "10" and, through Refresh(), the grid's shape.
    SetVectorSize(10);
}

// --- Items

void TZulVectorItems::SetVectorSize(int size) {
    const int old = VectorSize();
    if (size == old)
        return;
    size = std::max(size, 1);
    values_.assign(std::size_t(size), 0.0);
    // Growing from 10 to 12 appends "11" and "12"; when shrinking, the loop doesn't run.
    for (int k = old + 1; k <= size; ++k)
        itemsStrings_.append(QString::number(k));
    // SetItemsStrings() takes a list of any length, so the erase must stop at the list's end.
    // Going from 10 to 7 items with 8 labels removes only index 7.
    if (size < old && size < itemsStrings_.size())
        itemsStrings_.erase(itemsStrings_.begin() + size,
                            itemsStrings_.begin() + std::min(old, int(itemsStrings_.size())));
    Refresh();
}

double TZulVectorItems::GetValues(int index) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    return index >= 0 && index < VectorSize() ? values_[std::size_t(index)] : 0.0;
}

void TZulVectorItems::SetValues(int index, double value) {
    if (index < 0 || index >= VectorSize())
        return;
    values_[std::size_t(index)] = value;
    if (vectorType_ == viVertVector)
        InvalidateCell(1, index);
    else
        InvalidateCell(index, 1);
}

void TZulVectorItems::SetItemsStrings(const QStringList& lines) {
    itemsStrings_ = lines;
    InitModifyDialog();
    update();
}

void TZulVectorItems::SetVectorType(TVectorItemsType type) {
    if (type == vectorType_)
        return;
    // Values and labels stay as they are; only their layout changes.
    vectorType_ = type;
    Refresh();
}

void TZulVectorItems::Refresh() {
    if (vectorType_ == viVertVector)
        SetGridSize(2, VectorSize(), 1, 0);
    else
        SetGridSize(VectorSize(), 2, 0, 1);
    update();
}

// --- Writes

double TZulVectorItems::DoGetPrecision(int index, double value) {
    double step = 0;
    if (OnGetPrecision)
        OnGetPrecision(*this, step, index);
    if (step == 0)
        return value;
    // Takes the nearer multiple of the step, and the upper one on a tie. With step 0.5, 1.3 lies
    // between 1.0 and 1.5 and gives 1.5; 1.25 is halfway and also gives 1.5.
    const double q = value / step;
    const double up = std::ceil(q) * step;
    const double down = std::floor(q) * step;
    return value - down < up - value ? down : up;
}

double TZulVectorItems::DoGetLimits(int index, double value) {
    if (!enableLimits_ || !OnGetLimits)
        return value;
    double minValue = 0;
    double maxValue = 0;
    OnGetLimits(*this, index, minValue, maxValue);
    if (minValue == 0 && maxValue == 0)
        return value;
    if (value > maxValue)
        return maxValue;
    if (value < minValue)
        return minValue;
    return value;
}

bool TZulVectorItems::DoWriteItem(int index, double value) {
    // Limits come last and are not rounded again: with step 10 and a maximum of 95, 98 becomes 100
    // and then 95.
    double x = DoGetLimits(index, DoGetPrecision(index, value));
    bool abort = false;
    // The handler gets x by reference, and what it leaves there is stored without another check of
    // step or limits.
    if (OnWriteItem)
        OnWriteItem(*this, index, x, abort);
    if (!abort && index >= 0 && index < VectorSize())
        values_[std::size_t(index)] = x;
    // Nothing is redrawn here; the callers do that once their writes are done.
    return abort;
}

TColor TZulVectorItems::DoGetCellColor(int index) {
    TColor colour = Color();
    if (OnGetCellColor)
        OnGetCellColor(*this, index, colour);
    return colour;
}

// --- Appearance

void TZulVectorItems::SetAlignmentText(TAlignment alignment) {
    alignmentText_ = alignment;
    update();
}

void TZulVectorItems::SetAlignmentValue(TAlignment alignment) {
    alignmentValue_ = alignment;
    update();
}

void TZulVectorItems::SetDataFormat(const QString& format) {
    dataFormat_ = format;
    update();
}

void TZulVectorItems::DrawCell(int col, int row, const QRect& rect, GridDrawState state,
                               QPainter& painter) {
    TCustomDrawGrid::DrawCell(col, row, rect, state, painter);
    if (OnDrawCell) {
        // Keeps the handler's pen, brush and other painter settings out of the drawing below.
        painter.save();
        OnDrawCell(*this, col, row, rect, state, painter);
        painter.restore();
    }
    if (!DefaultDrawing())
        return;
    const int index = indexOf(col, row);
    const bool label = isLabel(col, row);
    // The cell shows the stepped value while values_ keeps the stored one. An item without a label
    // line gets an empty text.
    const QString text =
        label ? itemsStrings_.value(index)
              : FormatDataNumber(DoGetPrecision(index, GetValues(index)), dataFormat_);
    if (!(state.testFlag(gdSelected) && hasFocus())) {
        painter.fillRect(rect, qColor(label ? FixedColor() : DoGetCellColor(index)));
        painter.setPen(qColor(clWindowText));
    }
    DrawCellText(text, rect, label ? alignmentText_ : alignmentValue_, painter);
}

// --- Sizes

void TZulVectorItems::SetFixedDimension(int size) {
    fixedDimension_ = size;
    if (vectorType_ == viHorzVector)
        AdjustRowHeights();
    else
        AdjustColWidths();
}

TAutoSizedGrid::AxisSizes TZulVectorItems::axisSizes(bool columns) const {
    const int lw = GridLineWidth();
    const int count = columns ? ColCount() : RowCount();
    // The label line takes its own size only across the items' direction.
    const bool labelAxis = columns == (vectorType_ == viVertVector);
    // A vertical vector with a label width of 60 needs at least 60 + 10 = 70 for its columns; its
    // rows have no fixed size and use the general minimum.
    const int fixedSize = labelAxis ? fixedDimension_ : 0;
    const int minimum = fixedSize != 0 ? fixedSize + (columns ? 10 : 20)
                                       : minimumClientSize(count, lw, 0, columns ? 9 : 19);
    // Captures by value, because the function is called after these locals are gone.
    return {minimum, [=](int index, int client) {
                return plainCellSize(index, client, count, lw, fixedSize);
            }};
}

void TZulVectorItems::Resize() {
    TCustomDrawGrid::Resize();
    const int lw = GridLineWidth();
    if (fixedDimension_ != 0)
        AdjustColWidths();
    else
        SetDefaultColWidth((ClientWidth() - lw * ColCount()) / ColCount());
    SetDefaultRowHeight((ClientHeight() - lw * RowCount()) / RowCount());
}

bool TZulVectorItems::event(QEvent* event) {
    // The mover announces its drags; nothing the editor shows depends on them.
    switch (platform::WindowMessage::messageOf(*event)) {
        case platform::WM_STARTRESIZING:
        case platform::WM_ENDRESIZING:
            // Marks the message as handled, so the base class doesn't get it.
            return true;
        default:
            return TCustomDrawGrid::event(event);
    }
}

// --- Value dialog

void TZulVectorItems::SetMsgStrings(const QStringList& lines) {
    msgStrings_ = lines;
    InitModifyDialog();
    update();
}

void TZulVectorItems::InitModifyDialog() {
    if (modifyDialog_)
        modifyDialog_->ApplyTexts(msgStrings_);
}

void TZulVectorItems::EditValoriMappa() {
    if (!modifyDialog_) {
        modifyDialog_ = new TFormModMappa(this);
        InitModifyDialog();
    }
    const TGridRect selection = Selection();
    const int first = vectorType_ == viVertVector ? selection.Top : selection.Left;
    const int last = vectorType_ == viVertVector ? selection.Bottom : selection.Right;
    const bool one = first == last;
    // One item is offered its stepped value to replace. Several start at 0 in linear mode, which
    // adds nothing until a number is entered.
    const double preset = one ? DoGetPrecision(first, GetValues(first)) : 0.0;
    if (modifyDialog_->Ask(preset, one ? mmAbsolute : mmLinear))
        ModificaValoriMappa(modifyDialog_->GetDouble(), modifyDialog_->Mode());
}

void TZulVectorItems::ModificaValoriMappa(double value, int mode) {
    {
        const platform::CursorOverride busy;
        repaint();
        const TGridRect selection = Selection();
        const int first = vectorType_ == viVertVector ? selection.Top : selection.Left;
        const int last = vectorType_ == viVertVector ? selection.Bottom : selection.Right;
        for (int index = first; index <= last; ++index) {
            const double old = GetValues(index);
            switch (mode) {
                case mmAbsolute:
                    // The veto result is ignored, so one refused item doesn't stop the rest.
                    DoWriteItem(index, value);
                    break;
                case mmLinear:
                    DoWriteItem(index, old + value);
                    break;
                case mmPercent:
                    // With -10 the factor is 0.9, so 50 becomes 45 before step and limits.
                    DoWriteItem(index, (0.01 * value + 1) * old);
                    break;
                default:
                    break;
            }
        }
    }
    update();
}

// --- Keys, mouse and in-place editing

void TZulVectorItems::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    // With goEditing on, Enter is handled like the other keys and opens no dialog.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !Options().testFlag(goEditing))
        EditValoriMappa();
    else
        LeaveAtEdge(*this, key, modifiers);
    TCustomDrawGrid::KeyDown(key, modifiers);
}

void TZulVectorItems::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                                int y, bool doubleClick) {
    TCustomDrawGrid::MouseDown(button, modifiers, x, y, doubleClick);
    int col = 0;
    int row = 0;
    // MouseToCell() must come before isLabel(), since it fills in col and row.
    if (doubleClick && button == Qt::LeftButton && MouseToCell(x, y, col, row) &&
        !isLabel(col, row) && !Options().testFlag(goEditing))
        EditValoriMappa();
}

QString TZulVectorItems::GetEditText(int col, int row) {
    return FormatDataNumber(GetValues(indexOf(col, row)), dataFormat_);
}

void TZulVectorItems::SetEditText(int col, int row, const QString& text) {
    // Writes only after the editor has closed and only if the text is a number. The redraw below
    // happens in any case, so a refused or changed entry shows what is really stored.
    if (!EditorMode())
        if (const std::optional<double> value = platform::textToFloat(text))
            DoWriteItem(indexOf(col, row), *value);
    InvalidateCell(col, row);
}

}  // namespace controls
