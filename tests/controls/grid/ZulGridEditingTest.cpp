/*
 * Edits an 8 × 8 map through its grid, by dialog, direct call, clipboard, undo and in-place
 * editor, and checks what reaches the module. An edit goes from the grid through the map to the
 * module, which logs its calls and can be told to fail. Results are judged by the logged element
 * writes and by the bytes left in the module. Grid coordinates count visible headers, so grid cell
 * (4, 3) is data column 3, row 2. Log, faults and undo history outlast one table row, so the loops
 * reset them where the next row depends on it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "controls/grid/FormModMappa.h"
#include "platform/system/WindowMessages.h"
#include "platform/text/FormatSettings.h"
#include "tests/controls/grid/GridOnModule.h"
#include "tests/support/CursorRecorder.h"
#include "tests/support/ScriptedModalDialogs.h"

namespace {

using controls::mmAbsolute;
using controls::mmLinear;
using controls::mmPercent;
using controls::TFormModMappa;
using controls::TGridRect;
using protozul::Direction;
using protozul::Operation;
using testing_support::ScriptedModalDialogs;

// The same code addresses the map's cells in the module and selects which accesses the fault
// injection makes fail.
constexpr int kMapCode = 9;

// The 8 × 8 advance map on the module, edited through its grid.
class GridEditing : public GridOnModule {
protected:
    void SetUp() override {
        GridOnModule::SetUp();
        showAndSettle();
        // Qt reports a focus widget only for an active window, so the window is activated before
        // the grid takes the focus; the tests that send keys to QApplication::focusWidget() depend
        // on it.
        QApplication::setActiveWindow(&host);
        grid->setFocus();
    }

    // Half degrees in the module's cells, so that halves can be written.
    void halfDegrees() {
        // The displayed value is half the stored one: a raw 25 shows as 12.5, and entering 7
        // writes 14. Tests that skip this call see raw and displayed values that are equal.
        map->SetTransformation(ttFormula);
        map->setCoeffs(0.5, 0, 0, 1);
    }
    // Module cell of data row `row`, column `col`, a signed byte.
    std::optional<std::int32_t> cell(int row, int col) {
        // Cells are stored row by row, so (2, 3) is index 19. The narrowing cast makes a byte of
        // 252 come back as -4; a cell the module does not have gives nullopt, which callers
        // dereference without a check.
        const auto raw = on.module().cell(kMapCode, std::size_t(row * 8 + col));
        return raw ? std::optional<std::int32_t>(std::int8_t(*raw)) : std::nullopt;
    }
    void setCell(int row, int col, std::int32_t value) {
        // This bypasses the map and leaves no element write for the grid to account for. The map
        // has to be invalidated afterwards, or it could go on showing a value it read earlier.
        on.module().setCell(kMapCode, std::size_t(row * 8 + col), value);
        map->Invalidate();
    }
    // The map's element writes as (row, col, value).
    std::vector<std::array<int, 3>> writes() {
        // Log order is kept, so comparing the whole vector also checks the order of writing. The
        // value is the raw one sent to the module, not the displayed one, and a write that failed
        // is listed too.
        std::vector<std::array<int, 3>> result;
        for (const protozul::Call& call : on.log().of(Operation::WriteMatrixElement))
            result.push_back({call.indices.at(0), call.indices.at(1), call.values.at(0)});
        return result;
    }
    // The value dialog answered with `text` in `mode` and OK (or Cancel).
    void answer(ScriptedModalDialogs& modal, const QString& text, int mode, bool ok = true) {
        // The reply runs later, when the grid opens its dialog, so it captures copies: this
        // function's parameters are gone by then. It must end in accept() or reject(), because the
        // modal call returns to the grid only once the dialog closes. The cast is unchecked and
        // relies on the value dialog being the one that opens.
        modal.then([=](QDialog& dialog) {
            auto& form = static_cast<TFormModMappa&>(dialog);
            form.EditValore().setText(text);
            form.ModeButton(mode).setChecked(true);
            (ok ? form.accept() : form.reject());
        });
    }

    // Keeps '.' as the decimal separator for the whole test, so that "-2.5" is read, and 12.5
    // shown, the same way on any machine. A test may nest another scope inside it.
    platform::ScopedFormatSettings pinned{platform::FormatSettings{u'.', u','}};
    testing_support::CursorRecorder cursor;
};

// The modes work on displayed values, which are then stored doubled. Linear -2.5 on a raw 20 is 10
// - 2.5 = 7.5, written as 15; percent 10 on a raw 40 is 20 + 2 = 22, written as 44; percent -50 on
// a raw -8 is -4 + 2 = -2, written as -4.
TEST_F(GridEditing, TheValueDialogWritesEachSelectedCellInRowOrder) {
    struct Row {
        const char* name;
        TGridRect selection;
        int mode;
        QString value;
        std::vector<std::int32_t> start;  // cells (0, 0), (0, 1), (1, 0), (1, 1)
        // Empty for no fault. A read fault stops the linear mode, which needs the old value, but
        // not the absolute one, which never asks for it.
        std::optional<Direction> failing;
        // Attempts, not successes: in the failing write row both writes are listed, though the
        // first leaves its cell at 10.
        std::vector<std::array<int, 3>> writes;
        std::vector<std::int32_t> after;
    };
    const Row rows[] = {
        {"absolute",
         {1, 1, 2, 2},
         mmAbsolute,
         "7",
         {2, 4, 6, 8},
         {},
         {{0, 0, 14}, {0, 1, 14}, {1, 0, 14}, {1, 1, 14}},
         {14, 14, 14, 14}},
        {"linear -2.5",
         {1, 1, 2, 1},
         mmLinear,
         "-2.5",
         {20, 40, 6, 8},
         {},
         {{0, 0, 15}, {0, 1, 35}},
         {15, 35, 6, 8}},
        {"percent 10 on 20",
         {1, 1, 1, 1},
         mmPercent,
         "10",
         {40, 4, 6, 8},
         {},
         {{0, 0, 44}},
         {44, 4, 6, 8}},
        {"percent -50 halves",
         {1, 1, 2, 1},
         mmPercent,
         "-50",
         {40, -8, 6, 8},
         {},
         {{0, 0, 20}, {0, 1, -4}},
         {20, -4, 6, 8}},
        {"unreadable cells are skipped",
         {1, 1, 2, 1},
         mmLinear,
         "1",
         {10, 12, 6, 8},
         Direction::Read,
         {},
         {10, 12, 6, 8}},
        {"absolute needs no read",
         {1, 1, 2, 1},
         mmAbsolute,
         "3",
         {10, 12, 6, 8},
         Direction::Read,
         {{0, 0, 6}, {0, 1, 6}},
         {6, 6, 6, 8}},
        {"a failing write does not stop the loop",
         {1, 1, 2, 1},
         mmAbsolute,
         "9",
         {10, 12, 6, 8},
         Direction::Write,
         {{0, 0, 18}, {0, 1, 18}},
         {10, 18, 6, 8}},
    };
    halfDegrees();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setCell(0, 0, row.start[0]);
        setCell(0, 1, row.start[1]);
        setCell(1, 0, row.start[2]);
        setCell(1, 1, row.start[3]);
        grid->SetSelection(row.selection);
        // Read faults stay on for the whole edit. The write fault is given a count of 1, so cell
        // (0, 0) fails and (0, 1) still gets its 18.
        if (row.failing == Direction::Read)
            on.module().faults().failCode(kMapCode, Direction::Read);
        else if (row.failing)
            on.module().faults().failCode(kMapCode, *row.failing, 1);
        ScriptedModalDialogs modal;
        answer(modal, row.value, row.mode);
        on.log().clear();
        int events = 0;
        // Comparing the log inside the handler proves the order: had the event been raised before
        // or between the writes, the list would still be short at that moment.
        grid->OnModifyGridData = [&](controls::TZulGrid& sender) {
            EXPECT_EQ(&sender, grid);
            EXPECT_EQ(writes(), row.writes) << "the event follows the writes";
            ++events;
        };

        grid->EditValoriMappa();

        // One event for the whole edit, not one per cell. It is expected, like the undo step
        // below, even in the row where no cell could be read and nothing was written.
        EXPECT_EQ(events, 1);
        EXPECT_EQ(writes(), row.writes);
        // The read fault is still active here, so these checks rely on cell() taking the bytes
        // straight from the module rather than by a read that could fail.
        EXPECT_EQ((std::vector<std::int32_t>{*cell(0, 0), *cell(0, 1), *cell(1, 0), *cell(1, 1)}),
                  row.after);
        EXPECT_TRUE(grid->CanUndo());
        // Without this, the step left by one table row would satisfy CanUndo() for the next, even
        // if that edit had stored none.
        grid->EraseUndoHistory();
        on.module().faults().clear();
    }
}

TEST_F(GridEditing, EachWriteIsPaintedBeforeTheNextUnderTheBusyCursor) {
    setCell(0, 0, 1);
    setCell(0, 1, 2);
    grid->SetSelection({1, 1, 2, 1});
    std::vector<std::string> log;
    // Each entry pairs a painted column with the number of writes logged so far, so "paint 1 after
    // 1" means the first cell was redrawn after its own write and before the second one.
    grid->OnDrawCell = [&](controls::TZulGrid&, int col, int row, const QRect&,
                           controls::GridDrawState, QPainter&) {
        if (row == 1 && (col == 1 || col == 2)) {
            const auto writes = on.log().of(Operation::WriteMatrixElement).size();
            log.push_back("paint " + std::to_string(col) + " after " + std::to_string(writes));
        }
    };
    log.clear();
    on.log().clear();
    grid->ModificaValoriMappa(5, mmAbsolute);
    // The handler refers to the local log, which is gone before the grid is, so it is taken off
    // before any later paint could call it.
    grid->OnDrawCell = nullptr;
    // What was pending is painted first, then each cell before the next write.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "paint 1 after 0");
    // The entries are searched for rather than compared as a whole list, since the grid may paint
    // the same cell more than once between two writes.
    EXPECT_NE(std::find(log.begin(), log.end(), "paint 1 after 1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "paint 2 after 2"), log.end());
    // The exact list shows that the cursor turns busy once for the whole edit, not once per cell,
    // and is put back at the end.
    EXPECT_EQ(cursor.shapes(), (std::vector<platform::CursorShape>{
                                   platform::CursorShape::Busy, platform::CursorShape::Default}));
}

// One selected cell presets its own value, here raw 25 shown as 12.5, and the single-cell mode.
// Several cells preset "0" and the multiple-cell mode. An unreadable single cell also falls back
// to "0" but keeps the single-cell mode.
TEST_F(GridEditing, TheDialogIsPresetFromTheSelection) {
    struct Row {
        const char* name;
        TGridRect selection;
        bool unreadable;
        QChar decimalSeparator;
        QString text;
        int mode;
    };
    halfDegrees();
    setCell(2, 3, 25);
    const Row rows[] = {
        {"one cell", {4, 3, 4, 3}, false, u'.', "12.5", mmPercent},
        {"one cell under ','", {4, 3, 4, 3}, false, u',', "12,5", mmPercent},
        {"two cells", {4, 3, 5, 3}, false, u'.', "0", mmAbsolute},
        {"an unreadable cell", {4, 3, 4, 3}, true, u'.', "0", mmPercent},
    };
    grid->SetDefaultModModeSingle(mmPercent);
    grid->SetDefaultModModeMult(mmAbsolute);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one table row and then gives way to the fixture's separators. The two
        // characters are swapped together so that they never coincide.
        const platform::ScopedFormatSettings separators(platform::FormatSettings{
            row.decimalSeparator, row.decimalSeparator == u'.' ? u',' : u'.'});
        // Forces a new read. Otherwise a map still holding 12.5 from an earlier row could fill the
        // field even though the module now refuses the read.
        map->Invalidate();
        if (row.unreadable)
            on.module().faults().failCode(kMapCode, Direction::Read);
        grid->SetSelection(row.selection);
        ScriptedModalDialogs modal;
        // The checks sit in the reply because the form can be examined only while the modal call
        // is running. The text must be wholly selected and focused, so that typing replaces the
        // preset instead of extending it.
        modal.then([&](QDialog& dialog) {
            auto& form = static_cast<TFormModMappa&>(dialog);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Modifica valori mappa"));
            EXPECT_EQ(form.EditValore().text(), row.text);
            EXPECT_EQ(form.EditValore().selectedText(), row.text);
            EXPECT_EQ(QApplication::focusWidget(), &form.EditValore());
            EXPECT_EQ(form.ItemIndex(), row.mode);
            form.reject();
        });
        on.log().clear();
        grid->OnModifyGridData = [](controls::TZulGrid&) { ADD_FAILURE() << "cancel raised it"; };
        grid->EditValoriMappa();
        EXPECT_TRUE(writes().empty());
        EXPECT_FALSE(grid->CanUndo());
        on.module().faults().clear();
    }
}

// The read-only flag is taken back before the data is removed, so that each condition has to keep
// the dialog shut by itself. Return is tried as well as the direct call, because both lead to the
// dialog.
TEST_F(GridEditing, WithoutDataOrOnAReadOnlyMatrixNoDialogOpens) {
    ScriptedModalDialogs modal;
    map->SetReadOnly(true);
    grid->EditValoriMappa();
    QTest::keyClick(grid, Qt::Key_Return);
    map->SetReadOnly(false);
    grid->SetData(nullptr);
    grid->EditValoriMappa();
    EXPECT_TRUE(modal.shown().empty());
}

TEST_F(GridEditing, UndoKeepsTheLastEightStepsAndPutsBackWhatTheCellsShowed) {
    setCell(0, 0, 0);
    grid->SetSelection({1, 1, 1, 1});
    // ModificaValoriMappa leaves the backup to its caller, so it is taken before each change. The
    // nine backups hold 0 to 8; with room for eight, the oldest, 0, drops out.
    for (int edit = 1; edit <= 9; ++edit) {
        grid->BackupGridToUndoList();
        grid->ModificaValoriMappa(edit, mmAbsolute);
    }
    EXPECT_EQ(*cell(0, 0), 9);
    // Moving the selection away shows that undo restores the cells by their own position, not by
    // what is selected when it runs.
    grid->SetSelection({3, 3, 4, 4});
    std::vector<std::int32_t> restored;
    for (int undo = 0; undo < 9; ++undo) {
        grid->Undo();
        restored.push_back(*cell(0, 0));
    }
    // Eight undos go back from 8 to 1. The ninth finds the history empty and changes nothing,
    // hence the second 1.
    EXPECT_EQ(restored, (std::vector<std::int32_t>{8, 7, 6, 5, 4, 3, 2, 1, 1}));
    EXPECT_FALSE(grid->CanUndo());
    EXPECT_EQ(grid->Selection(), (TGridRect{3, 3, 4, 4})) << "undo keeps the selection";
}

TEST_F(GridEditing, CopyGivesTabsBetweenValuesAndCrLfBetweenRows) {
    const std::int32_t values[2][3] = {{1, -2, 3}, {14, 0, 6}};
    // The block starts at data row 1, column 2, which is grid cell (3, 2) with both headers
    // visible. No line break is expected after its last row.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            setCell(row + 1, col + 2, values[row][col]);
    grid->SetSelection({3, 2, 5, 3});
    grid->Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\t-2\t3\r\n14\t0\t6"));
}

// The first line sets the width of the block, and a line's last field, with no tab after it, goes
// to the block's last column. So in "a short line" the 4 lands in column 2, not 0, and in the very
// wide case the 21 belongs to field 9999, past the map, and is not written. Fields that are no
// number are left out, yet the new selection still spans them; at the map's edge both writes and
// selection are cut off.
TEST_F(GridEditing, PasteWritesTheBlockAtTheSelectionAndSelectsIt) {
    QStringList numbers;
    for (int k = 0; k < 10000; ++k)
        numbers << QString::number(k);
    const QString wideLine = numbers.join(u'\t');
    struct Row {
        const char* name;
        QString text;
        TGridRect at;
        std::vector<std::array<int, 3>> writes;
        TGridRect selection;
    };
    const Row rows[] = {
        {"a 2 × 2 block",
         "1\t2\r\n3\t4",
         {1, 1, 1, 1},
         {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {1, 1, 4}},
         {1, 1, 2, 2}},
        {"a field that is no number",
         "1\tabc\n3\t4",
         {1, 1, 1, 1},
         {{0, 0, 1}, {1, 0, 3}, {1, 1, 4}},
         {1, 1, 2, 2}},
        {"a short line",
         "1\t2\t3\r\n4",
         {1, 1, 1, 1},
         {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {1, 2, 4}},
         {1, 1, 3, 2}},
        {"a trailing CR LF", "5\t6\r\n", {2, 3, 2, 3}, {{2, 1, 5}, {2, 2, 6}}, {2, 3, 3, 3}},
        {"lone LF and CR",
         "1\n2\r3",
         {1, 1, 1, 1},
         {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}},
         {1, 1, 1, 3}},
        {"past the matrix edge", "1\t2\r\n3\t4", {8, 8, 8, 8}, {{7, 7, 1}}, {8, 8, 8, 8}},
        {"a first line far wider than the map",
         wideLine + QStringLiteral("\r\n20\t21"),
         {6, 1, 6, 1},
         {{0, 5, 0}, {0, 6, 1}, {0, 7, 2}, {1, 5, 20}},
         {6, 1, 8, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each paste moves the selection, so it is set again. The cells keep what earlier rows
        // wrote, which does no harm because only the writes are compared.
        grid->SetSelection(row.at);
        QApplication::clipboard()->setText(row.text);
        on.log().clear();
        grid->Paste();
        EXPECT_EQ(writes(), row.writes);
        EXPECT_EQ(grid->Selection(), row.selection);
        EXPECT_TRUE(grid->CanUndo());
        grid->EraseUndoHistory();
    }
}

TEST_F(GridEditing, UndoingAPastePutsTheBlockBack) {
    setCell(0, 0, 1);
    setCell(0, 1, 2);
    // One cell is selected but two are pasted, so the step must also hold cells outside the
    // selection. A single undo puts both back and leaves the history empty.
    grid->SetSelection({1, 1, 1, 1});
    QApplication::clipboard()->setText(QStringLiteral("8\t9"));
    grid->Paste();
    EXPECT_EQ(*cell(0, 1), 9);
    grid->Undo();
    EXPECT_EQ(*cell(0, 0), 1);
    EXPECT_EQ(*cell(0, 1), 2);
    EXPECT_FALSE(grid->CanUndo());
}

TEST_F(GridEditing, PasteWithNoTextDoesNothing) {
    grid->SetSelection({1, 1, 1, 1});
    QApplication::clipboard()->clear();
    grid->Paste();
    auto* picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    // The clipboard takes ownership of the picture, so it is not deleted here. It offers an image
    // but no text, a different case from the empty clipboard above.
    QApplication::clipboard()->setMimeData(picture);
    on.log().clear();
    grid->Paste();
    EXPECT_TRUE(writes().empty());
    EXPECT_FALSE(grid->CanUndo());
}

TEST_F(GridEditing, PasteAndCopyLandUnderTheSelectedCellWhateverTheAxesTypes) {
    struct Row {
        const char* name;
        bool colAxisVisible;
        controls::TGridRefType colAxisType;
        TGridRect at;
        std::vector<std::array<int, 3>> writes;
    };
    // With the column axis hidden there is no header row, so grid row 0 is already data row 0.
    // With the axis visible but of no type the header still takes row 0, and data starts at 1.
    // Both must give the same writes.
    const Row rows[] = {
        {"hidden column axis of breakpoints",
         false,
         controls::rtData,
         {1, 0, 1, 0},
         {{0, 0, 1}, {0, 1, 2}}},
        {"visible column axis of no type",
         true,
         controls::rtNone,
         {1, 1, 1, 1},
         {{0, 0, 1}, {0, 1, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        grid->ColReferences().SetVisible(row.colAxisVisible);
        grid->ColReferences().SetType(row.colAxisType);
        grid->SetSelection(row.at);
        QApplication::clipboard()->setText(QStringLiteral("1\t2"));
        on.log().clear();
        grid->Paste();
        EXPECT_EQ(writes(), row.writes);
        EXPECT_EQ(grid->Selection(),
                  (TGridRect{row.at.Left, row.at.Top, row.at.Left + 1, row.at.Top}));
        grid->Copy();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\t2"));
    }
}

TEST_F(GridEditing, ANewBindingOrDimensionErasesTheUndoHistory) {
    // Binding the same map again, or announcing the same 8 × 8 size, is already enough to drop the
    // stored step; nothing has to differ. Undo must then be a call without effect.
    for (const bool rebind : {true, false}) {
        SCOPED_TRACE(rebind ? "rebind" : "dimension");
        grid->SetSelection({1, 1, 1, 1});
        grid->BackupGridToUndoList();
        grid->ModificaValoriMappa(3, mmAbsolute);
        if (rebind) {
            grid->SetData(nullptr);
            grid->SetData(map);
        } else {
            grid->dataMessage(platform::WM_CHANGEDATADIM, 8, 8);
        }
        on.log().clear();
        grid->Undo();
        EXPECT_FALSE(grid->CanUndo());
        EXPECT_TRUE(writes().empty());
    }
}

}  // namespace

// The open editor has its text selected or replaced on typing: "7" over 12.5 gives 7, written as
// 14, not 12.57. Enter without typing writes the shown value back, 12.5 as 25, while Escape and
// text that is no number write nothing.
TEST_F(GridEditing, InPlaceEditsWriteOneCellWithoutUndoOrEvent) {
    struct Row {
        const char* name;
        bool readOnly;
        std::vector<Qt::Key> open;  // keys, or a double click for none
        const char* typed;
        Qt::Key close;
        QString shown;
        std::vector<std::array<int, 3>> writes;
    };
    const Row rows[] = {
        {"F2, type, Enter", false, {Qt::Key_F2}, "7", Qt::Key_Return, "12.5", {{2, 3, 14}}},
        {"Enter opens instead of the dialog",
         false,
         {Qt::Key_Return},
         "",
         Qt::Key_Return,
         "12.5",
         {{2, 3, 25}}},
        {"a double click opens instead of the dialog",
         false,
         {},
         "-1.5",
         Qt::Key_Return,
         "12.5",
         {{2, 3, -3}}},
        {"Escape writes nothing", false, {Qt::Key_F2}, "7", Qt::Key_Escape, "12.5", {}},
        {"text that is no number is dropped",
         false,
         {Qt::Key_F2},
         "abc",
         Qt::Key_Return,
         "12.5",
         {}},
        {"a read-only matrix keeps it closed", true, {Qt::Key_F2}, "7", Qt::Key_Return, "", {}},
    };
    halfDegrees();
    // With this option Enter and a double click open the editor where they would otherwise open
    // the dialog; no dialog reply is scripted, and the final check expects none to have been
    // shown.
    grid->SetOptions(grid->Options() | controls::goEditing);
    grid->OnModifyGridData = [](controls::TZulGrid&) { ADD_FAILURE() << "an in-place edit"; };
    ScriptedModalDialogs modal;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setCell(2, 3, 25);
        map->SetReadOnly(row.readOnly);
        grid->setFocus();
        grid->SetSelection({4, 3, 4, 3});
        on.log().clear();
        if (row.open.empty()) {
            // CellRect() counts from the contents area, while mouse events need widget
            // coordinates, so the offset of the frame is added.
            const QRect cell = grid->CellRect(4, 3);
            QTest::mouseDClick(grid, Qt::LeftButton, {},
                               cell.center() + grid->contentsRect().topLeft());
        }
        // Keys go to whatever has the focus, since an opened editor takes it from the grid. In the
        // read-only row no editor appears and the same keys reach the grid itself.
        for (const Qt::Key key : row.open)
            QTest::keyClick(QApplication::focusWidget(), key);
        if (QLineEdit* editor = grid->InplaceEditor())
            EXPECT_EQ(editor->text(), row.shown);
        else
            EXPECT_TRUE(row.readOnly) << "no editor opened";
        for (const char* typed = row.typed; *typed; ++typed)
            QTest::keyClick(QApplication::focusWidget(), *typed);
        QTest::keyClick(QApplication::focusWidget(), row.close);
        EXPECT_FALSE(grid->InplaceEditor());
        EXPECT_EQ(writes(), row.writes);
        EXPECT_FALSE(grid->CanUndo());
    }
    map->SetReadOnly(false);
    EXPECT_TRUE(modal.shown().empty());
}

// Kind 1 stretches the block over all data columns, 2 over all data rows, 0 adds one cell on each
// side, and another number leaves it as it is. Headers are never included: {3, 2, 4, 5} becomes
// columns 1 to 8 with a header column and 0 to 7 without. Growth by one stops at the first and
// last data cells, and without a row vector the bottom edge stays at the first data row.
TEST_F(GridEditing, TheSelectionGrowsToRowsColumnsOrOneCellAllRound) {
    struct Row {
        const char* name;
        int kind;
        bool headerCol;
        bool headerRow;
        bool rowVector;
        TGridRect from;
        TGridRect to;
    };
    const Row rows[] = {
        {"whole rows", 1, true, true, true, {3, 2, 4, 5}, {1, 2, 8, 5}},
        {"whole rows, no header column", 1, false, true, true, {3, 2, 4, 5}, {0, 2, 7, 5}},
        {"whole columns", 2, true, true, true, {3, 2, 4, 5}, {3, 1, 4, 8}},
        {"whole columns, no header row, kept in the grid",
         2,
         true,
         false,
         true,
         {3, 2, 4, 5},
         {3, 0, 4, 7}},
        {"all round", 0, true, true, true, {3, 2, 4, 5}, {2, 1, 5, 6}},
        {"all round from the first data cell", 0, true, true, true, {1, 1, 1, 1}, {1, 1, 2, 2}},
        {"all round at the last cell, within the breakpoints",
         0,
         true,
         true,
         true,
         {8, 8, 8, 8},
         {7, 7, 8, 8}},
        {"all round without headers", 0, false, false, true, {1, 1, 1, 1}, {0, 0, 2, 2}},
        {"all round without a row vector keeps to the first row",
         0,
         true,
         true,
         false,
         {3, 2, 4, 5},
         {2, 1, 5, 1}},
        {"an unknown kind", 3, true, true, true, {3, 2, 4, 5}, {3, 2, 4, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        grid->RowReferences().SetVisible(row.headerCol);
        grid->ColReferences().SetVisible(row.headerRow);
        grid->RowReferences().SetData(row.rowVector ? throttle : nullptr);
        // The expected edges assume that all 8 columns and rows are in view whatever headers are
        // shown, so the test stops here if the layout differs.
        ASSERT_EQ(grid->VisibleColCount(), 8);
        ASSERT_EQ(grid->VisibleRowCount(), 8);
        grid->SetSelection(row.from);
        grid->EstendiRaggioSelezione(row.kind);
        EXPECT_EQ(grid->Selection(), row.to);
    }
}
