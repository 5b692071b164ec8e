/*
 * Tests the breakpoint dialog of the map grid from the click that opens it to the element writes
 * that reach the module. The dialog is modal and the opening call returns only after it closes, so
 * a test first queues a handler that works the dialog from inside, then opens it, and afterwards
 * reads the operation log. The log also holds the writes of the setup, so tests that inspect it
 * clear it just before opening.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <vector>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/grid/FormRiferimenti.h"
#include "tests/controls/grid/GridOnModule.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModalDialogs.h"

namespace {

using controls::TFormRiferimenti;
using controls::TNumericEdit;
using protozul::Operation;
using testing_support::ScriptedDialogs;
using testing_support::ScriptedModalDialogs;

// Adds to the connected grid a column axis with known breakpoints and a shown, active host window,
// which mouse and focus checks depend on.
class GridBreakpoints : public GridOnModule {
protected:
    void SetUp() override {
        GridOnModule::SetUp();
        // Plain rpm, whatever the module's resolution.
        rpm->SetTransformation(ttNone);
        // Set after the transformation is switched off, so that the figures stand for themselves.
        // They rise strictly, so an unchanged column dialog passes the order check on OK.
        rpm->SetData(std::vector<double>{500, 1000, 1500, 2000, 2500, 3000, 3500, 4000});
        showAndSettle();
        QApplication::setActiveWindow(&host);
    }

    // The breakpoint writes of either axis; the module's handlers write other values beside.
    std::vector<int> writtenIndexes() {
        // Keeps the order of the log, so a test can check the sequence of the writes as well as
        // their number. The first index of a call is the breakpoint's position.
        std::vector<int> indexes;
        for (const protozul::Call& call : on.log().of(Operation::WriteElement))
            if (call.code == rpm->SerialCode() || call.code == throttle->SerialCode())
                indexes.push_back(call.indices.at(0));
        return indexes;
    }
    // The cast is unchecked, so use this only in handlers queued for a breakpoint dialog, not for
    // the one that a data cell opens.
    static TFormRiferimenti& form(QDialog& dialog) {
        return static_cast<TFormRiferimenti&>(dialog);
    }
    // Fields are indexed without a bounds check: pass no more values than the dialog has fields.
    static void setAll(TFormRiferimenti& dialog, const std::vector<double>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            dialog.Fields()[i]->SetValue(values[i]);
    }
    void doubleClick(int col, int row) {
        const QRect cell = grid->CellRect(col, row);
        // CellRect counts from the grid's contents area, while mouse events count from the
        // widget's corner, so the offset of the contents is added.
        QTest::mouseDClick(grid, Qt::LeftButton, {},
                           cell.center() + grid->contentsRect().topLeft());
    }
};

TEST_F(GridBreakpoints, TheDialogListsEveryBreakpointAndOkWritesThemAll) {
    std::vector<double> breakpoints(8);
    rpm->GetData(breakpoints);
    int events = 0;
    // Counting the writes inside the handler proves the order: the event comes when all eight are
    // already in the log.
    grid->OnModifyGridColRef = [&](controls::TZulGrid& sender) {
        EXPECT_EQ(&sender, grid);
        EXPECT_EQ(writtenIndexes().size(), 8u) << "after the writes";
        ++events;
    };
    grid->OnModifyGridRowRef = [](controls::TZulGrid&) { ADD_FAILURE() << "the other axis"; };
    ScriptedModalDialogs modal;
    modal.then([&](QDialog& dialog) {
        TFormRiferimenti& d = form(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica riferimenti"));
        EXPECT_EQ(d.LabelTitolo().text(), QStringLiteral("Riferimenti"));
        EXPECT_EQ(d.size(), QSize(226, 355));
        // An assertion and not an expectation, because the loop below indexes eight fields.
        ASSERT_EQ(d.Fields().size(), 8u);
        const auto labels = d.BoxRiferimenti().widget()->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 8);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            TNumericEdit* field = d.Fields()[std::size_t(i)];
            EXPECT_EQ(labels[i]->text(), QStringLiteral("Riferimento %1").arg(i + 1));
            // Rows are 32 pixels apart and a label sits 8 below the top of its field. For i = 2
            // the label "Riferimento 3" is at y 84 and the field "Edit2" at y 76.
            EXPECT_EQ(labels[i]->pos(), QPoint(16, 32 * i + 20));
            EXPECT_EQ(field->objectName(), QStringLiteral("Edit%1").arg(i));
            EXPECT_EQ(field->pos(), QPoint(88, 32 * i + 12));
            EXPECT_EQ(field->width(), 60);
            EXPECT_FALSE(field->Validation());
            EXPECT_EQ(field->MaxValue(), rpm->ValueMax());
            EXPECT_EQ(field->MinValue(), rpm->ValueMin());
            EXPECT_EQ(field->Precision(), rpm->Precision());
            EXPECT_EQ(field->DisableLimit(), rpm->DisableLimits());
            EXPECT_EQ(field->GetValue(), breakpoints[std::size_t(i)]);
            // The fields form a chain with open ends: the first has no previous control and the
            // last no next one.
            EXPECT_EQ(field->PrevControl(), i == 0 ? nullptr : d.Fields()[std::size_t(i - 1)]);
            EXPECT_EQ(field->NextControl(), i == 7 ? nullptr : d.Fields()[std::size_t(i + 1)]);
        }
        // One field changes, from 1500 to 1600, which still lies below the 2000 that follows. The
        // index check after the dialog shows that OK writes the other seven too.
        d.Fields()[2]->SetValue(breakpoints[2] + 100);
        d.ButtonOk().click();
    });
    on.log().clear();
    // Row 0 is the header row, so this opens the column axis. The call returns once the handler
    // has clicked OK.
    doubleClick(3, 0);

    EXPECT_EQ(writtenIndexes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(events, 1);
    rpm->Invalidate();
    double written = 0;
    rpm->GetData(written, 2);
    EXPECT_EQ(written, breakpoints[2] + 100);
}

TEST_F(GridBreakpoints, OkRefusesBreakpointsOutOfOrderAndFocusesTheFirstOfThePair) {
    struct Row {
        const char* name;
        controls::TRefSortType sort;
        std::vector<double> wrong;
        // Position of the first field of the offending pair, which must receive the focus.
        int focus;
        std::vector<double> right;
    };
    // The order is strict, so two equal neighbours are refused as well: 1000 and 1000 at positions
    // 0 and 1 focus field 0. In the descending row 5000 is followed by 5100, at positions 2 and 3,
    // which focuses field 2.
    const Row rows[] = {
        {"ascending, equal",
         controls::stAscent,
         {1000, 1000, 2000, 3000, 4000, 5000, 6000, 7000},
         0,
         {1000, 1100, 2000, 3000, 4000, 5000, 6000, 7000}},
        {"descending, rising",
         controls::stDescent,
         {7000, 6000, 5000, 5100, 3000, 2000, 1000, 500},
         2,
         {7000, 6000, 5000, 4000, 3000, 2000, 1000, 500}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        grid->ColReferences().SetSortType(row.sort);
        ScriptedDialogs messages;
        // The answer is queued before the dialog opens, because the message appears in the middle
        // of the handler, during the first OK click.
        messages.answerMessage(platform::MessageAnswer::Ok);
        ScriptedModalDialogs modal;
        // One handler makes both attempts on the same dialog: the refused OK leaves it open, and
        // the corrected values then close it.
        modal.then([&](QDialog& dialog) {
            TFormRiferimenti& d = form(dialog);
            setAll(d, row.wrong);
            d.ButtonOk().click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), d.Fields()[std::size_t(row.focus)]);
            setAll(d, row.right);
            d.ButtonOk().click();
        });
        on.log().clear();
        grid->EditRiferimentiMappa(true);
        // Exactly one message means that the second OK passed without complaint.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text,
                  QStringLiteral("I riferimenti devono essere ordinati!"));
        EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Modifica riferimenti"));
        EXPECT_EQ(messages.shown()[0].icon, platform::MessageIcon::Stop);
        // Eight and not sixteen: the refused attempt wrote nothing before it was stopped.
        EXPECT_EQ(writtenIndexes().size(), 8u);
    }
}

TEST_F(GridBreakpoints, CancelAndTheKeysOfTheFieldsCloseNothingAndWriteNothing) {
    ScriptedModalDialogs modal;
    modal.then([](QDialog& dialog) {
        TFormRiferimenti& d = form(dialog);
        d.Fields()[0]->setFocus();
        QTest::keyClick(d.Fields()[0], Qt::Key_Return);
        // Sent to whichever widget has the focus by now, since Return in a field may have moved
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        d.ButtonOk().setFocus();
        // A QDialog normally closes on Escape, and a button passes the key on to it, so this
        // dialog has to hold the key back itself.
        QTest::keyClick(&d.ButtonOk(), Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        d.ButtonAnnulla().click();
    });
    grid->OnModifyGridColRef = [](controls::TZulGrid&) { ADD_FAILURE() << "cancelled"; };
    on.log().clear();
    grid->EditRiferimentiMappa(true);
    EXPECT_TRUE(writtenIndexes().empty());
}

TEST_F(GridBreakpoints, NoDialogForADisabledAxisTextsOrAReadOnlyOrMissingVector) {
    ScriptedModalDialogs modal;
    on.log().clear();
    // Each obstacle is tried alone, so the axis is enabled again and set back to data before the
    // next one. The read-only vector can stay as it is, because the last case uses the row axis.
    grid->ColReferences().SetEnabled(false);
    grid->EditRiferimentiMappa(true);
    grid->ColReferences().SetEnabled(true);
    grid->ColReferences().SetType(controls::rtStrings);
    grid->EditRiferimentiMappa(true);
    grid->ColReferences().SetType(controls::rtData);
    rpm->SetReadOnly(true);
    grid->EditRiferimentiMappa(true);
    grid->RowReferences().SetData(nullptr);
    grid->EditRiferimentiMappa(false);
    // No handler was queued, so the list of shown dialogs is the proof that none opened.
    EXPECT_TRUE(modal.shown().empty());
    EXPECT_TRUE(writtenIndexes().empty());
}

TEST_F(GridBreakpoints, TheRowAxisRaisesItsOwnEventAndMissingNamesGiveEmptyTexts) {
    // Replaces the whole set of texts by a single one. The names left out do not fall back to
    // defaults: a label loses its word and keeps just the space and the number, " 1".
    grid->RowReferences().SetMsgStrings({QStringLiteral("Caption=TPS")});
    int events = 0;
    grid->OnModifyGridRowRef = [&](controls::TZulGrid&) { ++events; };
    ScriptedModalDialogs modal;
    modal.then([](QDialog& dialog) {
        TFormRiferimenti& d = form(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("TPS"));
        EXPECT_EQ(d.LabelTitolo().text(), QString());
        EXPECT_EQ(d.ButtonOk().text(), QString());
        EXPECT_EQ(d.ButtonAnnulla().text(), QString());
        EXPECT_EQ(d.BoxRiferimenti().widget()->findChildren<QLabel*>().front()->text(),
                  QStringLiteral(" 1"));
        d.ButtonOk().click();
    });
    // The argument chooses the axis: true for the columns, false for the rows.
    grid->EditRiferimentiMappa(false);
    EXPECT_EQ(events, 1);
}

TEST_F(GridBreakpoints, ADoubleClickOpensTheDialogOfWhatItHits) {
    struct Row {
        const char* name;
        int col;
        int row;
        bool editing;
        // Titles of the dialogs expected, in order; an empty list means that the double click
        // opens none.
        std::vector<QString> shown;
    };
    const Row rows[] = {
        {"corner", 0, 0, false, {}},
        {"header row", 2, 0, false, {"Modifica riferimenti"}},
        {"header column", 0, 2, false, {"Modifica riferimenti TPS"}},
        {"data cell", 2, 2, false, {"Modifica valori mappa"}},
        {"data cell while editing in place", 2, 2, true, {}},
    };
    // Gives the row axis a title of its own, otherwise the two header rows of the table could not
    // be told apart.
    grid->RowReferences().SetMsgStrings({QStringLiteral("Caption=Modifica riferimenti TPS")});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set or cleared for every row, so the editing option does not carry over to the next one.
        grid->SetOptions(row.editing ? grid->Options() | controls::goEditing
                                     : grid->Options() & ~controls::goEditing);
        ScriptedModalDialogs modal;
        // Queues one rejection for each dialog expected, so that the modal call comes back and the
        // double click can return.
        for (std::size_t i = 0; i < row.shown.size(); ++i)
            modal.then([](QDialog& dialog) { dialog.reject(); });
        doubleClick(row.col, row.row);
        EXPECT_EQ(modal.shown(), row.shown);
    }
}

}  // namespace
