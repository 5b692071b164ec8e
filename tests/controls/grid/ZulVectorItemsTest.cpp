/*
 * Checks an editor for a list of numbers with labels, laid out either as rows or as columns. Plain
 * tests cover the labels, the stored values, the layout and the path of a write, which goes
 * through the owner's step, the limits and the owner's veto in that order. The VectorEditing
 * fixture then shows the editor with the focus and drives it by keys, mouse clicks and scripted
 * dialogs, and compares stored values, events or pixels. A value set with SetValues is stored as
 * given, whereas one from the dialog or the in-place editor takes the path of a write.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/grid/FormModMappa.h"
#include "controls/grid/ZulVectorItems.h"
#include "platform/system/WindowMessages.h"
#include "platform/text/FormatSettings.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/support/CursorRecorder.h"
#include "tests/support/ScriptedModalDialogs.h"

namespace {

using controls::mmAbsolute;
using controls::mmLinear;
using controls::mmPercent;
using controls::TFormModMappa;
using controls::TGridRect;
using controls::TZulVectorItems;
using controls::viHorzVector;
using controls::viVertVector;
using painting_fixtures::sameColour;
using testing_support::ScriptedModalDialogs;

// Takes every item in order, so comparing the result with a list checks the number of items as
// well as their values.
std::vector<double> valuesOf(const TZulVectorItems& items) {
    std::vector<double> values;
    for (int i = 0; i < items.VectorSize(); ++i)
        values.push_back(items.GetValues(i));
    return values;
}

TEST(VectorItems, StartsWithTenItemsLabelledOneToTenAndTheShortCaption) {
    TZulVectorItems items;
    EXPECT_EQ(items.VectorSize(), 10);
    EXPECT_EQ(items.ItemsStrings(),
              (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(valuesOf(items), std::vector<double>(10, 0.0));
    EXPECT_EQ(items.MsgStrings().front(), QStringLiteral("Caption=Modifica valori"));
    // The caption is this editor's own, so the first line is left out on both sides; the remaining
    // lines must be the dialog's defaults.
    EXPECT_EQ(items.MsgStrings().mid(1),
              TFormModMappa::DefaultTexts(QStringLiteral("Modifica valori mappa")).mid(1));
    EXPECT_TRUE(items.Resizer().ResizingMode().testFlag(controls::raVertical));
    EXPECT_TRUE(items.Resizer().ResizingMode().testFlag(controls::raCorner));
    EXPECT_EQ(items.ScrollBars(), controls::ssNone);
    EXPECT_TRUE(items.Options().testFlag(controls::goDrawFocusSelected));
}

// Values do not survive a change of size, not even those of items that remain. Labels do survive,
// and they are a list of their own that may be longer or shorter than the number of items.
TEST(VectorItems, ASizeChangeZeroesEveryValueAndTheLabelsFollow) {
    struct Row {
        const char* name;
        int from;
        QStringList labels;
        int to;
        int size;
        QStringList after;
    };
    const Row rows[] = {
        {"growing appends the new numbers", 3, {"a", "b", "c"}, 5, 5, {"a", "b", "c", "4", "5"}},
        {"shrinking drops the lines from the new size on",
         4,
         {"a", "b", "c", "d", "e"},
         2,
         2,
         {"a", "b", "e"}},
        {"shrinking past the last line", 4, {"a"}, 2, 2, {"a"}},
        {"0 gives one item", 3, {"a", "b", "c"}, 0, 1, {"a"}},
        {"a negative size gives one item", 3, {"a", "b", "c"}, -4, 1, {"a"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TZulVectorItems items;
        items.SetVectorSize(row.from);
        items.SetItemsStrings(row.labels);
        // None of the values is 0, so the zeros expected afterwards can only come from the size
        // change.
        for (int i = 0; i < row.from; ++i)
            items.SetValues(i, i + 1.5);
        items.SetVectorSize(row.to);
        EXPECT_EQ(items.VectorSize(), row.size);
        EXPECT_EQ(items.ItemsStrings(), row.after);
        EXPECT_EQ(valuesOf(items), std::vector<double>(std::size_t(row.size), 0.0));
    }
}

TEST(VectorItems, TheSameSizeKeepsTheValuesAndIndexesOutsideAreIgnored) {
    TZulVectorItems items;
    items.SetVectorSize(3);
    items.SetValues(1, 4);
    // Setting the size that is already there is no change, so the 4 stays.
    items.SetVectorSize(3);
    items.SetValues(3, 9);
    items.SetValues(-1, 9);
    EXPECT_EQ(valuesOf(items), (std::vector<double>{0, 4, 0}));
    EXPECT_EQ(items.GetValues(3), 0);
    EXPECT_EQ(items.GetValues(-1), 0);
    // False means that the owner did not veto, not that something was stored: for an index outside
    // the list nothing is written.
    EXPECT_FALSE(items.DoWriteItem(3, 5));
    EXPECT_EQ(valuesOf(items), (std::vector<double>{0, 4, 0}));
}

// DoWriteItem rounds to the owner's step, then applies the limits, and last offers the result to
// the owner, who may replace it or refuse it. The item starts at 7, so a refused write is seen by
// the 7 that remains.
TEST(VectorItems, AWriteIsSteppedThenLimitedThenOfferedToTheOwner) {
    struct Row {
        const char* name;
        double step;
        bool enableLimits;
        double minValue;
        double maxValue;
        std::function<void(double& value, bool& abort)> owner;
        double written;
        double stored;
        bool vetoed;
    };
    // Rounding takes the nearest multiple of the step: 1.25 / 0.5 = 2.5 goes up to 3 and gives
    // 1.5, while -1.2 / 0.5 = -2.4 goes to -2 and gives -1. The order matters for 110 with a step
    // of 30 and a maximum of 95: stepping gives 120 and the limit 95, whereas limiting first would
    // give 95 and then 90.
    const Row rows[] = {
        {"no step", 0, false, 0, 0, {}, 1.2, 1.2, false},
        {"down to the nearer step", 0.5, false, 0, 0, {}, 1.2, 1.0, false},
        {"half-way goes up", 0.5, false, 0, 0, {}, 1.25, 1.5, false},
        {"below zero to the nearer step", 0.5, false, 0, 0, {}, -1.2, -1.0, false},
        {"above the maximum", 0, true, 0, 100, {}, 120, 100, false},
        {"below the minimum", 0, true, 10, 100, {}, 5, 10, false},
        {"limits of 0 and 0 are none", 0, true, 0, 0, {}, 120, 120, false},
        {"limits only when enabled", 0, false, 0, 100, {}, 120, 120, false},
        {"the step comes before the limits", 30, true, 0, 95, {}, 110, 95, false},
        {"the owner vetoes", 0, false, 0, 0, [](double&, bool& abort) { abort = true; }, 3, 7,
         true},
        {"the owner changes the value", 0.5, false, 0, 0,
         [](double& value, bool&) {
             EXPECT_EQ(value, 1.0) << "the owner sees the stepped value";
             value = 42;
         },
         1.2, 42, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TZulVectorItems items;
        items.SetVectorSize(4);
        // Stored before the handlers are attached, so that the list of asked indexes holds the
        // tested write alone.
        items.SetValues(2, 7);
        items.SetEnableLimits(row.enableLimits);
        std::vector<int> asked;
        // The step arrives as 0, which means none, so an owner that leaves it alone gets the value
        // unrounded.
        items.OnGetPrecision = [&](TZulVectorItems& sender, double& precision, int index) {
            EXPECT_EQ(&sender, &items);
            EXPECT_EQ(precision, 0);
            asked.push_back(index);
            precision = row.step;
        };
        // Both limits arrive as 0, and a pair left at 0 limits nothing, as 120 passing unchanged
        // shows.
        items.OnGetLimits = [&](TZulVectorItems&, int index, double& minValue, double& maxValue) {
            EXPECT_EQ(index, 2);
            EXPECT_EQ(minValue, 0);
            EXPECT_EQ(maxValue, 0);
            minValue = row.minValue;
            maxValue = row.maxValue;
        };
        // Without a handler the write goes ahead by itself; the rows with no owner function leave
        // it unset for that reason.
        if (row.owner)
            items.OnWriteItem = [&](TZulVectorItems&, int index, double& value, bool& abort) {
                EXPECT_EQ(index, 2);
                EXPECT_FALSE(abort);
                row.owner(value, abort);
            };
        EXPECT_EQ(items.DoWriteItem(2, row.written), row.vetoed);
        EXPECT_DOUBLE_EQ(items.GetValues(2), row.stored);
        // One write asks for the step exactly once, and reading the value back does not ask again.
        EXPECT_EQ(asked, std::vector<int>{2});
    }
}

// Each cell gives one pixel to a grid line: two shared columns in 198 are (198 - 2) / 2 = 98 wide
// and four rows in 98 are (98 - 4) / 4 = 23 high. A fixed label line comes off first, so the value
// column gets 198 - 1 - 60 = 137.
TEST(VectorItems, BothLayoutsShareTheClientAreaAndGiveTheLabelLineItsFixedSize) {
    struct Row {
        const char* name;
        controls::TVectorItemsType type;
        int fixedDimension;
        QSize bounds;
        // The client area has a minimum of 10 pixels for each shared column and 20 for each shared
        // row, with a fixed label line added in full. A width of 48 thus becomes 60 + 10 = 70, a
        // height of 48 for four rows becomes 80, and a height of 38 under fixed labels becomes 30
        // + 20 = 50.
        QSize client;
        std::vector<int> widths;
        std::vector<int> heights;
    };
    // Four items; a one-pixel border round the client area and one-pixel grid lines.
    const Row rows[] = {
        {"rows, shared", viVertVector, 0, {200, 100}, {198, 98}, {98, 98}, {23, 23, 23, 23}},
        {"rows, fixed labels",
         viVertVector,
         60,
         {200, 100},
         {198, 98},
         {60, 137},
         {23, 23, 23, 23}},
        {"rows, fixed labels in a narrow grid",
         viVertVector,
         60,
         {50, 100},
         {70, 98},
         {60, 9},
         {23, 23, 23, 23}},
        {"rows, too low", viVertVector, 0, {200, 50}, {198, 80}, {98, 98}, {19, 19, 19, 19}},
        {"columns, shared", viHorzVector, 0, {200, 100}, {198, 98}, {48, 48, 48, 48}, {48, 48}},
        {"columns, fixed labels",
         viHorzVector,
         30,
         {200, 100},
         {198, 98},
         {48, 48, 48, 48},
         {30, 67}},
        {"columns, fixed labels in a low grid",
         viHorzVector,
         30,
         {200, 40},
         {198, 50},
         {48, 48, 48, 48},
         {30, 19}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        painting_fixtures::Host host;
        // The host is the parent and deletes the editor at the end of each round.
        auto* items = new TZulVectorItems(&host);
        items->SetVectorSize(4);
        items->SetVectorType(row.type);
        items->setBounds(0, 0, row.bounds.width(), row.bounds.height());
        items->SetFixedDimension(row.fixedDimension);
        // Rows hold the label in fixed column 0 and the value in column 1; the horizontal layout
        // is the same turned on its side, with the labels in fixed row 0.
        const bool vertical = row.type == viVertVector;
        EXPECT_EQ(items->ColCount(), vertical ? 2 : 4);
        EXPECT_EQ(items->RowCount(), vertical ? 4 : 2);
        EXPECT_EQ(items->FixedCols(), vertical ? 1 : 0);
        EXPECT_EQ(items->FixedRows(), vertical ? 0 : 1);
        EXPECT_EQ(QSize(items->ClientWidth(), items->ClientHeight()), row.client);
        std::vector<int> widths;
        for (int col = 0; col < items->ColCount(); ++col)
            widths.push_back(items->ColWidths(col));
        std::vector<int> heights;
        for (int r = 0; r < items->RowCount(); ++r)
            heights.push_back(items->RowHeights(r));
        EXPECT_EQ(widths, row.widths);
        EXPECT_EQ(heights, row.heights);
    }
}

// Four items in a shown, focused editor, with the separators pinned.
class VectorEditing : public testing::Test {
public:
    // The order counts: a widget receives the keyboard focus only in a window that is shown and
    // active, and the key and selection colour tests depend on that focus.
    void SetUp() override {
        items = new TZulVectorItems(&host);
        items->SetVectorSize(4);
        items->setBounds(10, 10, 200, 110);
        host.show();
        QApplication::setActiveWindow(&host);
        items->setFocus();
    }
    // Goes past the step and the owner, so 1.2 stays 1.2 even while a step of 0.5 is in force.
    void setAll(const std::vector<double>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            items->SetValues(int(i), values[i]);
    }
    // The cell of item `index` that holds its value.
    QPoint valueCell(int index) const {
        // The value lies in column 1 or in row 1 depending on the layout. Cell rectangles start
        // inside the border but mouse events count from the widget's corner, so the border's
        // offset is added.
        const bool vertical = items->VectorType() == viVertVector;
        const QRect cell = vertical ? items->CellRect(1, index) : items->CellRect(index, 1);
        return cell.center() + items->contentsRect().topLeft();
    }
    // The value dialog, checked for its preset, answered with `text` in `mode`.
    void answer(ScriptedModalDialogs& modal, const QString& preset, int presetMode,
                const QString& text, int mode, bool ok = true) {
        // Queued before the dialog opens, because opening it blocks the caller until it is closed.
        // The arguments are captured by copy, since this runs after answer has returned.
        modal.then([=](QDialog& dialog) {
            auto& form = static_cast<TFormModMappa&>(dialog);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Modifica valori"));
            EXPECT_EQ(form.EditValore().text(), preset);
            // The whole preset is selected, so that typing replaces it.
            EXPECT_EQ(form.EditValore().selectedText(), preset);
            EXPECT_EQ(form.ItemIndex(), presetMode);
            form.EditValore().setText(text);
            form.ModeButton(mode).setChecked(true);
            (ok ? form.accept() : form.reject());
        });
    }

    // With fixed separators "2.5" and "1.2" read the same under any locale. Declared before the
    // host, the settings are restored only after the host and the editor are gone.
    platform::ScopedFormatSettings pinned{platform::FormatSettings{u'.', u','}};
    painting_fixtures::Host host{QSize(400, 300)};
    TZulVectorItems* items = nullptr;
};

TEST_F(VectorEditing, TheDialogPresetsFixedModesAndChangesTheSelectedItems) {
    struct Row {
        const char* name;
        controls::TVectorItemsType type;
        // Given as left, top, right and bottom cell: {1, 1, 1, 3} is the value column from item 1
        // to item 3, and {1, 1, 2, 1} in the horizontal layout is the value row for items 1 and 2.
        TGridRect selection;
        QString preset;
        int presetMode;
        QString text;
        int mode;
        bool ok;
        std::vector<double> after;
    };
    // Items 1.2, 20, 30, 4 on a step of 0.5 from the owner; the preset of one item is stepped.
    const Row rows[] = {
        {"one item, stepped",
         viVertVector,
         {1, 0, 1, 0},
         "1",
         mmAbsolute,
         "3",
         mmAbsolute,
         true,
         {3, 20, 30, 4}},
        {"several items, added",
         viVertVector,
         {1, 1, 1, 3},
         "0",
         mmLinear,
         "2.5",
         mmLinear,
         true,
         {1.2, 22.5, 32.5, 6.5}},
        {"percent on 20 and 30",
         viVertVector,
         {1, 1, 1, 2},
         "0",
         mmLinear,
         "10",
         mmPercent,
         true,
         {1.2, 22, 33, 4}},
        {"columns of the horizontal layout",
         viHorzVector,
         {1, 1, 2, 1},
         "0",
         mmLinear,
         "-50",
         mmPercent,
         true,
         {1.2, 10, 15, 4}},
        {"cancel changes nothing",
         viVertVector,
         {1, 1, 1, 3},
         "0",
         mmLinear,
         "9",
         mmAbsolute,
         false,
         {1.2, 20, 30, 4}},
    };
    items->OnGetPrecision = [](TZulVectorItems&, double& precision, int) { precision = 0.5; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The layout is set before the selection, whose cells mean different items in each layout.
        items->SetVectorType(row.type);
        // Puts back the start values that the round before may have changed.
        setAll({1.2, 20, 30, 4});
        items->SetSelection(row.selection);
        ScriptedModalDialogs modal;
        answer(modal, row.preset, row.presetMode, row.text, row.mode, row.ok);
        items->EditValoriMappa();
        EXPECT_EQ(modal.shown().size(), 1u);
        EXPECT_EQ(valuesOf(*items), row.after);
    }
}

// Writes and paints go into one log, so their order can be compared directly. A repaint after each
// write would show up as a "paint" between two writes.
TEST_F(VectorEditing, AChangeOfSeveralItemsIsPaintedOnceAfterTheWritesUnderTheBusyCursor) {
    class PaintLog : public QObject {
    public:
        explicit PaintLog(std::vector<std::string>& log) : log_(log) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                log_.push_back("paint");
            // Returning false passes the event on, so the editor still paints itself and is merely
            // observed.
            return false;
        }

    private:
        std::vector<std::string>& log_;
    };
    QApplication::processEvents();
    std::vector<std::string> log;
    PaintLog paints(log);
    items->installEventFilter(&paints);
    items->OnWriteItem = [&](TZulVectorItems&, int index, double&, bool&) {
        log.push_back("write " + std::to_string(index));
    };
    testing_support::CursorRecorder cursor;
    items->SetSelection({1, 0, 1, 3});
    // Runs the repaint that the new selection asked for, so that it does not end up in the cleared
    // log.
    QApplication::processEvents();
    log.clear();
    items->ModificaValoriMappa(1, mmLinear);
    QApplication::processEvents();
    // Whatever was pending may be painted first; nothing between the writes; one paint after.
    if (!log.empty() && log.front() == "paint")
        log.erase(log.begin());
    EXPECT_EQ(log, (std::vector<std::string>{"write 0", "write 1", "write 2", "write 3", "paint"}));
    // The cursor goes busy once for the whole change, not once for each item, and is put back at
    // the end.
    EXPECT_EQ(cursor.shapes(), (std::vector<platform::CursorShape>{
                                   platform::CursorShape::Busy, platform::CursorShape::Default}));
    items->removeEventFilter(&paints);
}

TEST_F(VectorEditing, KeysAndDoubleClicksOpenTheDialogOnValueCellsOnly) {
    struct Row {
        const char* name;
        // Receives the fixture as an argument, so that the table's functions can reach the editor
        // and its cell positions without a capture.
        std::function<void(VectorEditing&)> action;
        bool opens;
    };
    const Row rows[] = {
        {"Enter", [](VectorEditing& t) { QTest::keyClick(t.items, Qt::Key_Return); }, true},
        {"a double click on a value",
         [](VectorEditing& t) { QTest::mouseDClick(t.items, Qt::LeftButton, {}, t.valueCell(2)); },
         true},
        {"a double click on a label",
         [](VectorEditing& t) {
             // Column 0 holds the label of item 2; it belongs to the same item as the value cell
             // above but must not open the dialog.
             const QRect label = t.items->CellRect(0, 2);
             QTest::mouseDClick(t.items, Qt::LeftButton, {},
                                label.center() + t.items->contentsRect().topLeft());
         },
         false},
        {"a double click with in-place editing",
         [](VectorEditing& t) {
             // With this option the same double click on a value starts the in-place editor
             // instead of the dialog. Escape closes it again without a write.
             t.items->SetOptions(t.items->Options() | controls::goEditing);
             QTest::mouseDClick(t.items, Qt::LeftButton, {}, t.valueCell(2));
             ASSERT_TRUE(t.items->InplaceEditor());
             QTest::keyClick(t.items->InplaceEditor(), Qt::Key_Escape);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the option that a row may have set, so that each row starts from the same state.
        items->SetOptions(items->Options() & ~controls::goEditing);
        // A dialog takes the activation away from the host, and the next key needs the editor in
        // focus again.
        QApplication::setActiveWindow(&host);
        items->setFocus();
        ScriptedModalDialogs modal;
        // An answer is queued only where a dialog is expected; the count below checks the other
        // rows.
        if (row.opens)
            modal.then([](QDialog& dialog) { dialog.reject(); });
        row.action(*this);
        EXPECT_EQ(modal.shown().size(), row.opens ? 1u : 0u);
    }
}

// The in-place editor offers the stored 1.2 and not the stepped 1, and what is typed replaces it.
// On Return the text takes the path of a write: 2.2 / 0.5 = 4.4 goes to 4 and stores 2. Escape and
// text that is no number end before that path, so the owner is not asked.
TEST_F(VectorEditing, InPlaceEditsShowTheStoredValueAndWriteThroughTheSteps) {
    struct Row {
        const char* name;
        const char* typed;
        Qt::Key close;
        double stored;
    };
    const Row rows[] = {
        {"stepped on the way in", "2.2", Qt::Key_Return, 2.0},
        {"Escape keeps the value", "2.2", Qt::Key_Escape, 1.2},
        {"text that is no number is dropped", "x", Qt::Key_Return, 1.2},
    };
    items->SetOptions(items->Options() | controls::goEditing);
    items->OnGetPrecision = [](TZulVectorItems&, double& precision, int) { precision = 0.5; };
    int writes = 0;
    items->OnWriteItem = [&](TZulVectorItems&, int, double&, bool&) { ++writes; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        items->SetValues(1, 1.2);
        items->SetSelection({1, 1, 1, 1});
        items->setFocus();
        // Cleared after the set-up, so that only the effect of the typing is counted.
        writes = 0;
        QTest::keyClick(items, Qt::Key_F2);
        // Stops here if F2 opened nothing, because the lines below use the pointer.
        ASSERT_TRUE(items->InplaceEditor());
        EXPECT_EQ(items->InplaceEditor()->text(), QStringLiteral("1.2"));
        QLineEdit* editor = items->InplaceEditor();
        for (const char* typed = row.typed; *typed; ++typed)
            QTest::keyClick(editor, *typed);
        QTest::keyClick(editor, row.close);
        EXPECT_EQ(items->GetValues(1), row.stored);
        EXPECT_EQ(writes, row.stored != 1.2 ? 1 : 0);
    }
}

TEST_F(VectorEditing, UpAndDownLeaveAtTheEndsAndResizeNoticesAreTakenAndIgnored) {
    auto* next = new QLineEdit(&host);
    next->setGeometry(10, 200, 100, 24);
    next->show();
    items->SetNextControl(next);
    // Item 3 is the last of four, so Down has no further item to go to and the focus moves to the
    // next control.
    items->SetSelection({1, 3, 1, 3});
    QTest::keyClick(items, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), next);
    for (const int message : {platform::WM_STARTRESIZING, platform::WM_ENDRESIZING}) {
        // sendEvent delivers at once and does not take ownership, so the notice can live on the
        // stack. The true result says that the editor handled it.
        platform::WindowMessage notice(message, 0, 0);
        EXPECT_TRUE(QApplication::sendEvent(items, &notice));
    }
}

// The colour handler starts from the editor's own colour and changes item 2 alone. The label of
// that item stays in the fixed colour, which shows that the owner's colour reaches values only.
TEST_F(VectorEditing, LabelsTakeTheFixedColourAndValuesTheOwnersUnlessSelectedInFocus) {
    items->SetFixedColor(controls::clAqua);
    items->OnGetCellColor = [](TZulVectorItems& sender, int index, controls::TColor& colour) {
        EXPECT_EQ(colour, sender.Color());
        if (index == 2)
            colour = controls::clYellow;
    };
    items->SetSelection({1, 0, 1, 0});
    const auto pixel = [&](int col, int row) {
        QApplication::processEvents();
        // One pixel inside the corner lies on the cell's background, away from the grid line and
        // the text.
        const QPoint at = items->CellRect(col, row).topLeft() + QPoint(1, 1);
        return host.grabUnder(*items).pixel(at + items->contentsRect().topLeft());
    };
    EXPECT_TRUE(sameColour(pixel(0, 2), items->qColor(controls::clAqua)));
    EXPECT_TRUE(sameColour(pixel(1, 2), items->qColor(controls::clYellow)));
    EXPECT_TRUE(sameColour(pixel(1, 1), items->qColor(controls::clWindow)));
    EXPECT_TRUE(sameColour(pixel(1, 0), items->qColor(controls::clHighlight)));
    // The cell is still selected, but without the focus it takes the ordinary background.
    items->clearFocus();
    EXPECT_TRUE(sameColour(pixel(1, 0), items->qColor(controls::clWindow)));
}

// The owner paints first: the editor's own fill covers it, except on the cell selected in the
// focused editor, and without default drawing the owner's painting is all there is.
TEST_F(VectorEditing, OnDrawCellPaintsFirstAndTheEditorsFillCoversItUnlessSelectedInFocus) {
    int painted = 0;
    // Red is none of the colours compared with below, so a red pixel means that the owner's
    // painting was left visible there.
    items->OnDrawCell = [&](TZulVectorItems& sender, int, int, const QRect& rect,
                            controls::GridDrawState, QPainter& painter) {
        EXPECT_EQ(&sender, items);
        ++painted;
        painter.fillRect(rect, Qt::red);
    };
    items->SetSelection({1, 0, 1, 0});
    const auto pixel = [&](int col, int row) {
        QApplication::processEvents();
        const QPoint at = items->CellRect(col, row).topLeft() + QPoint(1, 1);
        return host.grabUnder(*items).pixel(at + items->contentsRect().topLeft());
    };
    // This cell is selected in the focused editor, where no fill follows the owner's painting; the
    // two cells checked next are filled over.
    EXPECT_TRUE(sameColour(pixel(1, 0), Qt::red));
    EXPECT_TRUE(sameColour(pixel(1, 2), items->qColor(controls::clWindow)));
    EXPECT_TRUE(sameColour(pixel(0, 2), items->qColor(items->FixedColor())));
    EXPECT_GT(painted, 0);
    items->SetDefaultDrawing(false);
    EXPECT_TRUE(sameColour(pixel(1, 2), Qt::red));
    EXPECT_TRUE(sameColour(pixel(0, 2), Qt::red));
}

// Compares pictures instead of texts. With a step of 0.5 the stored 1.2 must look just like a
// plain 1.0; the second comparison shows that the two values look different without a step, as
// otherwise the first would prove nothing.
TEST_F(VectorEditing, AValueCellShowsItsSteppedValue) {
    const auto image = [&](double value, double step) {
        // The step is captured by copy because the handler stays attached after this call has
        // returned.
        items->OnGetPrecision = [step](TZulVectorItems&, double& precision, int) {
            precision = step;
        };
        items->SetValues(1, value);
        QApplication::processEvents();
        return host.grabUnder(*items);
    };
    EXPECT_EQ(image(1.2, 0.5), image(1.0, 0));
    EXPECT_NE(image(1.2, 0), image(1.0, 0));
}

}  // namespace
