/*
 * Edits the values of a map grid and of its two header axes: by a dialog for the selected cells, a
 * dialog listing the header values, copy and paste, and typing in a cell. Selections count from
 * the grid's corner, while data_ counts from the first value cell, so FixedRows() and FixedCols()
 * are subtracted before a value is read or written. The value dialog and Paste() save the old
 * values as an undo step before writing, and Undo() writes the newest step back. Typed cells and
 * header values take no undo step.
 */
#include "controls/grid/ZulGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/grid/FormModMappa.h"
#include "controls/grid/FormRiferimenti.h"
#include "controls/grid/GridClipboardText.h"
#include "device/files/settings/NameValueLines.h"
#include "platform/gui/ModalDialogs.h"
#include "platform/system/ScreenCursor.h"
#include "platform/text/NumberText.h"

namespace controls {

namespace {

// pushUndoStep() drops the oldest step before it would add a ninth.
constexpr std::size_t kUndoSteps = 8;

}  // namespace

void TZulGrid::SetMsgStrings(const QStringList& lines) {
    msgStrings_ = lines;
    InitModifyDialog();
}

// --- Keys

void TZulGrid::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    // Enter opens the value dialog only while goEditing is off; otherwise it takes the same path
    // as other keys. The base class sees the key last in both cases.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !Options().testFlag(goEditing))
        EditValoriMappa();
    else
        LeaveAtEdge(*this, key, modifiers);
    TCustomDrawGrid::KeyDown(key, modifiers);
}

// --- Value dialog

void TZulGrid::InitModifyDialog() {
    // Until the dialog exists the texts wait in msgStrings_; EditValoriMappa() applies them when
    // it creates it.
    if (modifyDialog_)
        modifyDialog_->ApplyTexts(msgStrings_);
}

void TZulGrid::EditValoriMappa() {
    if (!data_ || data_->ReadOnly())
        return;
    if (!modifyDialog_) {
        modifyDialog_ = new TFormModMappa(this);
        InitModifyDialog();
    }
    const TGridRect selection = Selection();
    double value = 0;
    int mode = defaultModModeMult_;
    // A single cell starts the dialog from its own value and default mode. A larger block has no
    // one value to show, so it starts from 0 with the other default.
    if (selection.Left == selection.Right && selection.Top == selection.Bottom) {
        mode = defaultModModeSingle_;
        if (!data_->GetData(value, selection.Top - FixedRows(), selection.Left - FixedCols()))
            value = 0;
    }
    if (!modifyDialog_->Ask(value, mode))
        return;
    // Must come before the change, because it reads the old values from data_;
    // ModificaValoriMappa() saves none itself.
    BackupGridToUndoList();
    ModificaValoriMappa(modifyDialog_->GetDouble(), modifyDialog_->Mode());
    if (OnModifyGridData)
        OnModifyGridData(*this);
}

void TZulGrid::repaintCell(int col, int row) {
    const QRect cell = CellRect(col, row);
    if (!cell.isEmpty())
        repaint(cell.translated(clientOrigin()).intersected(contentsRect()));
}

void TZulGrid::ModificaValoriMappa(double value, int mode) {
    if (!data_)
        return;
    {
        const platform::CursorOverride busy;
        // repaint() paints at once, while update() waits for the event loop, which gets no turn
        // during the loop below.
        repaint();
        const TGridRect selection = Selection();
        for (int row = selection.Top; row <= selection.Bottom; ++row) {
            for (int col = selection.Left; col <= selection.Right; ++col) {
                const int r = row - FixedRows();
                const int c = col - FixedCols();
                double current = 0;
                switch (mode) {
                    case mmAbsolute:
                        data_->SetData(value, r, c);
                        break;
                    case mmLinear:
                        // The linear and percent modes build on the old value, so a cell that
                        // can't be read is left unwritten.
                        if (data_->GetData(current, r, c))
                            data_->SetData(current + value, r, c);
                        break;
                    case mmPercent:
                        // A value of 10 gives the factor 0.01 * 10 + 1 = 1.1, so 200 becomes 220.
                        if (data_->GetData(current, r, c))
                            data_->SetData(current * (0.01 * value + 1), r, c);
                        break;
                    default:
                        // Continues the column loop: an unknown mode writes nothing and skips the
                        // repaint too.
                        continue;
                }
                repaintCell(col, row);
            }
        }
    }
    update();
}

// --- Breakpoint dialog

namespace {

// The text of `name` in name=text lines, names compared exactly; empty when missing.
QString textOf(const QStringList& lines, const QString& name) {
    // The first matching line wins; later duplicates are ignored.
    for (const QString& line : lines)
        if (nameValueLines::nameOf(line) == name)
            return nameValueLines::valueOf(line);
    return {};
}

}  // namespace

void TZulGrid::EditRiferimentiMappa(bool columns) {
    TGridReference& axis = columns ? *colReferences_ : *rowReferences_;
    TZulVector* vector = axis.Data();
    if (axis.Type() != rtData || !vector || vector->ReadOnly())
        return;
    TFormRiferimenti dialog(this);
    const QStringList texts = axis.MsgStrings();
    dialog.SetSortType(axis.SortType());
    dialog.SetErrorText(textOf(texts, QStringLiteral("SortError")));
    dialog.setWindowTitle(textOf(texts, QStringLiteral("Caption")));
    dialog.LabelTitolo().setText(textOf(texts, QStringLiteral("RefTitle")));
    dialog.LabelTitolo().adjustSize();
    dialog.ButtonOk().setText(textOf(texts, QStringLiteral("ButtonOk")));
    dialog.ButtonAnnulla().setText(textOf(texts, QStringLiteral("ButtonCancel")));
    const QString label = textOf(texts, QStringLiteral("RefLabel"));
    // Field i stands for element i of the vector, and the write-back below relies on that order.
    for (int i = 0; i < vector->ArrayDimension(); ++i) {
        TNumericEdit& field = dialog.AddField(label);
        field.SetValidation(false);
        field.SetDisableLimit(vector->DisableLimits());
        field.SetMaxValue(vector->ValueMax());
        field.SetMinValue(vector->ValueMin());
        field.SetPrecision(vector->Precision());
        double value = 0;
        if (!vector->GetData(value, i))
            value = 0;
        field.SetValue(value);
    }
    // The order of the tests matters: with a disabled axis the dialog is not run and nothing is
    // written.
    if (axis.Enabled() && platform::gui::runModal(dialog) == QDialog::Accepted) {
        // All fields are written back, changed or not, and the event then fires once for the whole
        // axis.
        for (std::size_t i = 0; i < dialog.Fields().size(); ++i)
            vector->SetData(dialog.Fields()[i]->GetValue(), int(i));
        const auto& event = columns ? OnModifyGridColRef : OnModifyGridRowRef;
        if (event)
            event(*this);
    }
    update();
}

// --- Growing the selection

void TZulGrid::EstendiRaggioSelezione(int kind) {
    TGridRect selection = Selection();
    const bool headerCol = rowReferences_->Visible();
    const bool headerRow = colReferences_->Visible();
    switch (kind) {
        case 1:
            // With a header column and 5 visible columns this selects 1 to 5, without one 0 to 4.
            selection.Left = headerCol ? 1 : 0;
            selection.Right = VisibleColCount() - (headerCol ? 0 : 1);
            break;
        case 2:
            selection.Top = headerRow ? 1 : 0;
            selection.Bottom = VisibleRowCount();
            break;
        case 0: {
            // With a header row, Top moves from 3 to 2 to 1 and stays there, since row 0 is the
            // header; without one it can reach 0. Left does the same with the header column.
            if (selection.Top > 1)
                --selection.Top;
            else if (!headerRow)
                selection.Top = 0;
            if (selection.Left > 1)
                --selection.Left;
            else if (!headerCol)
                selection.Left = 0;
            ++selection.Right;
            ++selection.Bottom;
            if (const TZulVector* columns = colReferences_->Data())
                selection.Right = std::min(selection.Right, columns->ArrayDimension());
            const TZulVector* rows = rowReferences_->Data();
            selection.Bottom = std::min(selection.Bottom, rows ? rows->ArrayDimension() : 1);
            break;
        }
        default:
            return;
    }
    SetSelection(selection);
    update();
}

// --- Undo

void TZulGrid::pushUndoStep(const TGridRect& block) {
    // Only the cells inside the matrix have a value to keep.
    const int top = std::max(block.Top, FixedRows());
    // Both ends are inclusive: one fixed row and 16 data rows make 1 + 16 - 1 = 16 the last row
    // kept. data_ must not be null here; the callers test it.
    const int bottom = std::min(block.Bottom, FixedRows() + data_->RowCount() - 1);
    const int left = std::max(block.Left, FixedCols());
    const int right = std::min(block.Right, FixedCols() + data_->ColCount() - 1);
    UndoStep step;
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            const int r = row - FixedRows();
            const int c = col - FixedCols();
            // A failed read leaves the cached copy, which is what the cell shows.
            double value = 0;
            data_->GetData(value, r, c);
            // Records hold positions in data_, column first; Undo() adds the fixed columns and
            // rows back only to repaint.
            step.push_back({c, r, value});
        }
    }
    if (undo_.size() >= kUndoSteps)
        undo_.pop_front();
    undo_.push_back(std::move(step));
    canUndo_ = true;
}

void TZulGrid::BackupGridToUndoList() {
    if (data_)
        pushUndoStep(Selection());
}

void TZulGrid::Undo() {
    if (!canUndo_ || undo_.empty() || !data_)
        return;
    {
        const platform::CursorOverride busy;
        // Moved out first, because pop_back() destroys the entry.
        const UndoStep step = std::move(undo_.back());
        undo_.pop_back();
        // Replays the records last to first. These writes add no step of their own, so an undo
        // can't itself be undone.
        for (auto record = step.rbegin(); record != step.rend(); ++record) {
            data_->SetData(record->value, record->row, record->col);
            repaintCell(record->col + FixedCols(), record->row + FixedRows());
        }
        canUndo_ = !undo_.empty();
    }
    update();
}

void TZulGrid::EraseUndoHistory() {
    // The list and the flag change together, since Undo() tests both.
    undo_.clear();
    canUndo_ = false;
}

// --- Clipboard

void TZulGrid::Copy() {
    if (!data_)
        return;
    const TGridRect selection = Selection();
    std::vector<std::vector<double>> rows;
    for (int row = selection.Top; row <= selection.Bottom; ++row) {
        // The reference stays valid while the row is filled, because rows grows again only on the
        // next pass.
        std::vector<double>& values = rows.emplace_back();
        for (int col = selection.Left; col <= selection.Right; ++col) {
            double value = 0;
            data_->GetData(value, row - FixedRows(), col - FixedCols());
            values.push_back(value);
        }
    }
    QGuiApplication::clipboard()->setText(gridCopyText(rows));
}

void TZulGrid::Paste() {
    if (!data_)
        return;
    const TGridRect selection = Selection();
    const GridPasteBlock block = gridPasteFields(
        gridPasteLines(QGuiApplication::clipboard()->text()), selection.Top - FixedRows(),
        selection.Left - FixedCols(), data_->RowCount(), data_->ColCount());
    // Leaving here keeps an empty paste from using up an undo step or moving the selection.
    if (block.height == 0)
        return;
    // However far the block reaches, the selection ends at the grid's last cell.
    const auto end = [](int first, qsizetype count) {
        // The sum is made in 64 bits so that a huge count can't overflow int before the cap.
        // Starting at 3 with a count of 4, the end is 3 + 4 - 1 = 6.
        return int(std::min<qint64>(qint64(first) + count - 1, std::numeric_limits<int>::max()));
    };
    // In grid coordinates, unlike the block, as pushUndoStep() and SetSelection() need them.
    const TGridRect pasted{selection.Left, selection.Top, end(selection.Left, block.width),
                           end(selection.Top, block.height)};
    // Has to run before the first write; it cuts off whatever part of the rectangle lies beyond
    // the matrix.
    pushUndoStep(pasted);
    for (const GridPasteWrite& write : gridPasteWrites(block))
        data_->SetData(write.value, write.row, write.col);
    update();
    SetSelection(pasted);
}

// --- In-place editing

QString TZulGrid::GetEditText(int col, int row) {
    // A read-only map turns the editor off at the moment it asks for its text.
    if (data_ && data_->ReadOnly()) {
        SetEditorMode(false);
        return {};
    }
    double value = 0;
    if (!data_ || !data_->GetData(value, row - FixedRows(), col - FixedCols()))
        return {};
    return FormatDataNumber(value, dataFormat_);
}

void TZulGrid::SetEditText(int col, int row, const QString& text) {
    // Nothing is stored while the editor is still open. Text that is no number is dropped, and the
    // redraw below brings the stored value back.
    if (!EditorMode() && data_ && !data_->ReadOnly())
        if (const std::optional<double> value = platform::textToFloat(text))
            data_->SetData(*value, row - FixedRows(), col - FixedCols());
    InvalidateCell(col, row);
}

// --- Mouse

void TZulGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y,
                         bool doubleClick) {
    TCustomDrawGrid::MouseDown(button, modifiers, x, y, doubleClick);
    int col = 0;
    int row = 0;
    if (!doubleClick || button != Qt::LeftButton || !MouseToCell(x, y, col, row))
        return;
    const bool headerCol = col < FixedCols();
    const bool headerRow = row < FixedRows();
    // The corner belongs to both headers, so it opens neither dialog.
    if (headerCol && headerRow)
        return;
    if (headerRow)
        EditRiferimentiMappa(true);
    else if (headerCol)
        EditRiferimentiMappa(false);
    else if (!Options().testFlag(goEditing))
        EditValoriMappa();
}

}  // namespace controls
