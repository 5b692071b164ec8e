/*
 * Drives the 313 configuration page as a user would, with clicks and keys, and then looks into the
 * simulated module's cells to see what was written. The tests build a fresh page on a module whose
 * cells are set before the connection, so no state passes from one case to the next. Later tests
 * cover the breakpoint dialog and its rising order, and the map row painted aqua for the switch
 * step. That row is found by probing pixels of the painted grid, and for a step change by
 * recording which region of the window was repainted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "controls/bound/ZulCheckBox.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "controls/entry/values/ValueEditEx.h"
#include "controls/grid/FormRiferimenti.h"
#include "controls/grid/ZulGrid.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/arrays/TZulVector.h"
#include "tests/app/PageOnModule.h"
#include "tests/support/PaintRecorder.h"
#include "tests/support/ScriptedModalDialogs.h"

namespace {

// The 313 configuration page, shown and connected to a sub-type 1 module whose cells the test
// set before connecting.
class ConfigurationPage : public PageOnModule {
public:
    // Without cells the module keeps what its profile gives it. The pairs are code and value, both
    // for element 0.
    explicit ConfigurationPage(const std::vector<std::pair<int, std::int32_t>>& cells = {})
        : PageOnModule(moduleProfile(60, 1), "TabSheet313", "PageControlZul313N",
                       "TabSheetConf313N", [&cells](protozul::SimulatedModule& module) {
                           // The list is captured by reference, and a braced list or the default
                           // argument is a temporary, so this callback may run while the page is
                           // being constructed but not later.
                           for (const auto& [code, value] : cells)
                               EXPECT_TRUE(module.setCell(code, 0, value)) << "code " << code;
                       }) {}

    // A code the module does not hold reads as -1, which matches none of the values expected
    // below, so the test fails with a message and no empty optional is read.
    std::int32_t cell(int code) { return on.module().cell(code, 0).value_or(-1); }
};

// A click on the box's mark, as the user does.
void clickBox(controls::TZulCheckBox& box) {
    // Without a position QTest clicks the middle of the widget, which on a wide box is its text; 8
    // pixels from the left edge is on the mark.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
}

// A box by its object name, the code that stores its tick and the bit it owns in that code.
struct BoxCase {
    const char* box;
    int code;
    // One of the four low bits: the test fills the rest of 0x0F around it.
    std::int32_t mask;
};

class BoxWrites : public ::testing::TestWithParam<BoxCase> {};

// A click writes the box's bit into its code at once; the other bits of the code stay as the
// module holds them.
TEST_P(BoxWrites, AClickWritesTheBitAndKeepsItsNeighbours) {
    const BoxCase& c = GetParam();
    // Every low bit but the box's own is set, so the box starts unticked and a lost neighbour
    // shows. For mask 0x2 the code goes from 0x0D to 0x0F on the first click and back to 0x0D on
    // the second.
    const std::int32_t neighbours = 0x0F & ~c.mask;
    ConfigurationPage page({{c.code, neighbours}});
    auto& box = page.control<controls::TZulCheckBox>(c.box);
    ASSERT_FALSE(box.Checked());

    clickBox(box);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(page.cell(c.code), neighbours | c.mask);
    clickBox(box);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(page.cell(c.code), neighbours);
}

// Boxes that share code 6 or 10 differ in their bit. The box's name also becomes the test's name,
// so it must be unique in this list and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Page313, BoxWrites,
                         ::testing::Values(BoxCase{"AnticipoConMappa", 6, 0x2},
                                           BoxCase{"NonInterpolareAnticipo", 45, 0x8},
                                           BoxCase{"ZulCheckBoxTPSInvertito313", 10, 0x4},
                                           BoxCase{"ZulCheckBoxAnticipaSegnaleFase", 6, 0x1},
                                           BoxCase{"ZulCheckBoxAnticipaSegnaleFase2", 6, 0x8},
                                           BoxCase{"ZulCheckBoxNonUsareTrimemr", 10, 0x8},
                                           BoxCase{"ZulCheckBoxUscitaFase5V", 10, 0x1},
                                           BoxCase{"ZulCheckBoxUscitaFase12V", 10, 0x2}),
                         [](const auto& info) { return std::string(info.param.box); });

TEST(AdvancePage313, TheTeethFieldAndTheRelayModeWriteTheirCodes) {
    ConfigurationPage page;
    auto& teeth = page.control<controls::TValueEditEx>("ZulValEditDentiPerEccitazioneRele");
    teeth.setFocus(Qt::OtherFocusReason);
    // With the old text selected the 7 replaces it; otherwise the digit would join what the field
    // already shows.
    teeth.selectAll();
    QTest::keyClicks(&teeth, QStringLiteral("7"));
    QTest::keyClick(&teeth, Qt::Key_Return);
    EXPECT_EQ(page.cell(20), 7);

    auto& mode = page.control<controls::TZulComboBox>("ZulComboEccitazioneRele");
    EXPECT_EQ(mode.count(), 3);
    EXPECT_EQ(mode.NextControl(), &teeth);
    const int before = mode.currentIndex();
    // Picks a direction in which the list still has an item. The key moves one item whatever the
    // distance to the chosen one: from 0 a Down gives 1, from 1 it gives 2, and from 2 an Up gives
    // 1.
    const int chosen = before == 2 ? 1 : 2;
    mode.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&mode, chosen > before ? Qt::Key_Down : Qt::Key_Up);
    // The mode is compared in the two low bits of its code; the other bits are left out of the
    // check.
    EXPECT_EQ(page.cell(19) & 0x3, before + (chosen > before ? 1 : -1));
}

// The trimmer's reference matters only while the module ignores the trimmer: it follows the box
// after a connection (no sender), on a click and on a key released on the box.
TEST(AdvancePage313, TheTrimmerReferenceIsEnabledExactlyWhileTheTrimmerIsNotUsed) {
    // Both starting states are needed: each step below must be seen to turn the field on as well
    // as off.
    for (const std::int32_t stored : {0x0, 0x8}) {
        SCOPED_TRACE(stored);
        ConfigurationPage page({{10, stored}});
        auto& box = page.control<controls::TZulCheckBox>("ZulCheckBoxNonUsareTrimemr");
        auto& reference = page.control("ValueEditExRifTrimmer");
        const QWidget& conf = page.control("TabSheetConf313N");
        EXPECT_EQ(box.Checked(), stored != 0);
        // Asks for the field's state as far up as the page, so a disabled widget above the page
        // cannot decide the result.
        EXPECT_EQ(reference.isEnabledTo(&conf), stored != 0) << "after connecting";

        clickBox(box);
        EXPECT_EQ(reference.isEnabledTo(&conf), stored == 0) << "after a click";

        // The module's value shown without a click leaves the field until a key comes up.
        box.SetupCheckedState(stored);
        EXPECT_EQ(reference.isEnabledTo(&conf), stored == 0);
        box.setFocus(Qt::OtherFocusReason);
        // Releasing Shift does not toggle a check box, so a change of the field here comes from
        // the key release itself and not from another click.
        QTest::keyRelease(&box, Qt::Key_Shift);
        EXPECT_EQ(reference.isEnabledTo(&conf), stored != 0) << "after a key release";
    }
}

TEST(AdvancePage313, APressOnAnOutputLabelTogglesItsBoxAndWritesAtOnce) {
    const struct {
        const char* label;
        const char* box;
        std::int32_t mask;
    } rows[] = {{"LabelUscitaFase5V", "ZulCheckBoxUscitaFase5V", 0x1},
                {"LabelUscitaFase12V", "ZulCheckBoxUscitaFase12V", 0x2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Bit 0x4 belongs to neither row and must survive. For the first label the code goes 0x4,
        // 0x5, 0x4; for the second 0x4, 0x6, 0x4.
        ConfigurationPage page({{10, 0x4}});
        auto& label = page.control<QLabel>(row.label);
        auto& box = page.control<controls::TZulCheckBox>(row.box);
        bool clickedFirst = false;
        // The handler reads the module while the click is still being handled: the old 0x4 shows
        // that the write is yet to come. The second press runs it again and finds the bit set, so
        // the flag has to be checked before that press.
        box.OnClick = [&](QWidget&) { clickedFirst = page.cell(10) == 0x4; };
        QTest::mouseClick(&label, Qt::LeftButton);
        EXPECT_TRUE(box.Checked());
        EXPECT_TRUE(clickedFirst) << "the box's click runs before its write";
        EXPECT_EQ(page.cell(10), 0x4 | row.mask);
        QTest::mouseClick(&label, Qt::LeftButton);
        EXPECT_EQ(page.cell(10), 0x4);
    }
}

TEST(AdvancePage313, TheMapModeClickColoursTheStepLabelsOrShowsTheStepAgain) {
    ConfigurationPage page({{6, 0x0}});
    app::TFormMain& window = page.on.window();
    auto& withMap = page.control<controls::TZulCheckBox>("AnticipoConMappa");
    auto& label = page.control<QLabel>("Label9Gradi");
    // The label is given a colour that the click has to take away; if it kept its own, a click
    // that did nothing could pass.
    QPalette aqua = label.palette();
    aqua.setColor(QPalette::WindowText, QColor(0, 255, 255));
    label.setPalette(aqua);
    // A value set by hand to tell the two outcomes apart: switching the map mode on leaves the 3,
    // switching it off replaces it with 255.
    window.LastStatusByte = 3;

    clickBox(withMap);
    EXPECT_EQ(label.palette().color(QPalette::WindowText),
              window.palette().color(QPalette::WindowText));
    EXPECT_EQ(window.LastStatusByte, 3);

    // The other map box sends it too: the map mode decides.
    label.setPalette(aqua);
    auto& noInterpolation = page.control<controls::TZulCheckBox>("NonInterpolareAnticipo");
    clickBox(noInterpolation);
    EXPECT_EQ(label.palette().color(QPalette::WindowText),
              window.palette().color(QPalette::WindowText));

    // The map mode goes off again, which is the other outcome.
    clickBox(withMap);
    EXPECT_EQ(window.LastStatusByte, 255);
}

// The breakpoint dialog reports its writes through the grid's event.
TEST(AdvancePage313, AfterARpmBreakpointEditTheFirstBreakpointIsAtMost400) {
    // 450 lies above the limit, so it is lowered to 400 and written. 400 is the limit itself and
    // must stay without any call to the module.
    const struct {
        double typed;
        double kept;
        bool written;
    } rows[] = {{450, 400, true}, {400, 400, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ConfigurationPage page;
        auto& map = page.control<controls::TZulGrid>("MappaAnticipi313");
        auto* rpm = page.on.serial().ValueAs<TZulVector>(u"RifGiri");
        // This write goes to the module as well, so the snapshot and the clearing of the log come
        // after it. What they show afterwards is the work of the handler alone.
        ASSERT_TRUE(rpm->SetData(row.typed, 0));
        const std::vector<std::int32_t> typedRaw = *page.on.module().entryValues("RifGiri");
        page.on.log().clear();
        ASSERT_TRUE(map.OnModifyGridColRef);
        map.OnModifyGridColRef(map);
        EXPECT_DOUBLE_EQ(rpm->GetDouble(0), row.kept);
        const std::vector<std::int32_t> held = *page.on.module().entryValues("RifGiri");
        EXPECT_EQ(held != typedRaw, row.written) << "the module holds what the datum holds";
        EXPECT_EQ(page.on.log().calls().empty(), !row.written);
    }
}

// The module's writes of every kind.
std::size_t writes(protozul::CallLog& log) {
    // A write operation added to the module must be added to this list too, or the zero expected
    // by the dialog test would no longer cover it.
    std::size_t count = 0;
    for (const protozul::Operation operation :
         {protozul::Operation::WriteBlock, protozul::Operation::WriteSingle,
          protozul::Operation::WriteElement, protozul::Operation::WriteMatrixElement,
          protozul::Operation::WriteRow, protozul::Operation::WriteByAddress})
        count += log.of(operation).size();
    return count;
}

// Both axes of the map keep their breakpoints rising: OK on breakpoints out of order shows the
// axis's order message over its dialog, puts the focus on the first of the pair that fails, and
// nothing reaches the module.
TEST(AdvancePage313, TheMapsBreakpointsMustRiseOnBothAxes) {
    // In both rows the second value is the one too high: 500 to 7500 rises, 7500 to 1500 falls.
    // The first failing pair is therefore fields 1 and 2 counted from 0, and the focus belongs on
    // Edit1.
    const struct {
        const char* axis;
        bool columns;
        std::vector<double> typed;
        QString caption;
    } rows[] = {
        {"rpm", true, {500, 7500, 1500, 2000, 3000, 4000, 5000, 6000}, QStringLiteral("T15")},
        {"throttle", false, {0.5, 4.5, 1.5, 2, 2.5, 3, 3.5, 4}, QStringLiteral("T427")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.axis);
        ConfigurationPage page;
        auto& map = page.control<controls::TZulGrid>("MappaAnticipi313");
        // The answer and the dialog's script are set up before the edit starts, because the
        // message appears while the dialog is still open.
        page.on.under.dialogs.answerMessage(platform::MessageAnswer::Ok);
        testing_support::ScriptedModalDialogs modal;
        modal.then([&](QDialog& dialog) {
            auto& breakpoints = static_cast<controls::TFormRiferimenti&>(dialog);
            EXPECT_EQ(breakpoints.windowTitle(), row.caption);
            ASSERT_EQ(breakpoints.Fields().size(), row.typed.size());
            for (std::size_t i = 0; i < row.typed.size(); ++i)
                breakpoints.Fields()[i]->SetValue(row.typed[i]);
            breakpoints.ButtonOk().click();
            EXPECT_TRUE(breakpoints.isVisible());
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));
            // The refused OK has left the dialog open, so it has to be closed here before the edit
            // below can return.
            breakpoints.ButtonAnnulla().click();
        });
        map.EditRiferimentiMappa(row.columns);
        const auto& shown = page.on.under.dialogs.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("T20"));
        EXPECT_EQ(shown[0].caption, row.caption);
        EXPECT_EQ(shown[0].icon, platform::MessageIcon::Stop);
        EXPECT_EQ(writes(page.on.log()), 0u);
    }
}

// A cell's area in the map's own coordinates: cells are placed in its client area.
QRect cellArea(const controls::TZulGrid& map, int col, int row) {
    // CellRect starts inside the frame, while a grabbed picture and mapTo start at the widget's
    // outer corner. With a frame of 2 pixels each cell moves by (2, 2).
    return map.CellRect(col, row).translated(map.contentsRect().topLeft());
}

// The data rows of the map painted aqua, after the paints are done. The selected cell keeps the
// selection's look.
std::vector<int> aquaRows(controls::TZulGrid& map) {
    deliverWithPaints();
    const QImage picture = map.grab().toImage();
    std::vector<int> rows;
    for (int row = 0; row < map.RowCount(); ++row) {
        int aqua = 0;
        for (int col = 0; col < map.ColCount(); ++col) {
            // Two pixels in from the corner, so a cell must be at least three pixels wide and
            // high, or the probe would read its neighbour.
            const QPoint probe = cellArea(map, col, row).topLeft() + QPoint(2, 2);
            if (picture.pixelColor(probe) == QColor(0, 255, 255))
                ++aqua;
        }
        if (aqua > 0) {
            // One column is the axis and must not be coloured, and the selected cell does not
            // count in its own row. With nine columns a marked row has eight aqua cells, or seven
            // where the selection is; a row painted in part fails here.
            EXPECT_EQ(aqua, map.ColCount() - 1 - (row == map.Row() ? 1 : 0))
                << "row " << row << ": the data cells alone";
            rows.push_back(row);
        }
    }
    return rows;
}

TEST(StepRow, TheSwitchStepMarksItsMapRowOnlyWhileTheMapIsNotInUse) {
    // The marked row is the low four bits of the status byte plus one. 0x12 leaves 2 and marks row
    // 3; 0x0F would be row 16, beyond the map, so the expected list is empty.
    const struct {
        const char* what;
        int status;
        // Changes the page after it has connected but before the status byte arrives; null where
        // the case needs no change.
        std::function<void(ConfigurationPage&)> before;
        std::vector<int> rows;
    } cases[] = {
        {"switch 0 is row 1", 0, nullptr, {1}},
        {"switch 3 is row 4", 3, nullptr, {4}},
        {"the high half is not the step", 0x12, nullptr, {3}},
        {"steps past the map mark nothing", 0x0F, nullptr, {}},
        {"the map is in use",
         0,
         [](ConfigurationPage& page) {
             auto& box = page.control<controls::TZulCheckBox>("AnticipoConMappa");
             clickBox(box);
         },
         {}},
        {"a picture grid",
         0,
         [](ConfigurationPage& page) {
             page.control<controls::TZulGrid>("MappaAnticipi313").SetGridStyle(controls::gsImage);
         },
         {}},
        {"offline",
         0,
         [](ConfigurationPage& page) {
             app::TFormMain& window = page.on.window();
             window.ActionDisconnectExecute(window.action(QStringLiteral("ActionDisconnect")));
             WindowOnModule::deliver();
         },
         {}},
        {"another module type",
         0,
         [](ConfigurationPage& page) { page.on.serial().Identity.DeviceType = 89; },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Code 6 at 0 means that the map mode starts off, so the cases that expect no row for step
        // 0 owe it to their own change.
        ConfigurationPage page({{6, 0x0}});
        auto& map = page.control<controls::TZulGrid>("MappaAnticipi313");
        if (c.before)
            c.before(page);
        page.on.serial().StatusByteCallback(c.status);
        EXPECT_EQ(aquaRows(map), c.rows);
    }
}

// The page without a map mode, its switch at step 0: map row 1 marked.
class MarkedStepRow : public ::testing::Test {
protected:
    // The row has to be seen marked before a test may claim that it was cleared or moved. If this
    // assertion fails, the test's body does not run.
    void SetUp() override {
        page.on.serial().StatusByteCallback(0);
        ASSERT_EQ(aquaRows(map), std::vector<int>{1});
    }

    // Declared first because the window and the map below are references into it, and members are
    // initialised in the order of their declaration.
    ConfigurationPage page{{{6, 0x0}}};
    app::TFormMain& window = page.on.window();
    controls::TZulGrid& map = page.control<controls::TZulGrid>("MappaAnticipi313");
};

// The row follows the map box however its tick changes: with the switch byte held, a read of
// the module's map mode marks the row or clears it.
TEST_F(MarkedStepRow, AReadOfTheMapModeMarksOrClearsTheRowWhileTheSwitchIsHeld) {
    // The row is cleared first and then marked again. No status byte is sent in between, so the
    // second mark has to come from the step 0 held since the setup.
    for (const auto& [mode, rows] : {std::pair{0x2, std::vector<int>{}}, {0x0, {1}}}) {
        SCOPED_TRACE(mode);
        // The cell is changed inside the module, without a click; the box learns of it through the
        // refresh that follows.
        ASSERT_TRUE(page.on.module().setCell(6, 0, mode));
        window.ButtonRefreshClick(window.component(QStringLiteral("ButtonRefresh")));
        WindowOnModule::deliver();
        EXPECT_EQ(page.control<controls::TZulCheckBox>("AnticipoConMappa").Checked(), mode != 0);
        EXPECT_EQ(aquaRows(map), rows);
    }
}

TEST_F(MarkedStepRow, AStepChangeRepaintsOnlyTheOldAndTheNewRow) {
    // From the first data column to the last, without the axis cell, in the coordinates of the
    // window because the recorder watches the window.
    const auto dataRow = [&](int row) {
        const QRect cells = cellArea(map, 1, row).united(cellArea(map, map.ColCount() - 1, row));
        return QRegion(cells.translated(map.mapTo(&window, QPoint(0, 0))));
    };
    PaintRecorder recorder(window);
    page.on.serial().StatusByteCallback(0);
    deliverWithPaints();
    EXPECT_EQ(recorder.paints, 0) << "the same step repaints nothing";
    page.on.serial().StatusByteCallback(3);
    deliverWithPaints();
    const QRegion expected = dataRow(1) + dataRow(4);
    EXPECT_FALSE(recorder.painted.isEmpty());
    // Nothing may be painted outside rows 1 and 4, the rows of steps 0 and 3; less than their full
    // area is accepted.
    EXPECT_TRUE((recorder.painted - expected).isEmpty());
    // Comes after the recorder has been read, since grabbing the map paints it again. It confirms
    // that the mark has moved and not just that something was painted.
    EXPECT_EQ(aquaRows(map), std::vector<int>{4});
}

}  // namespace
