/*
 * Feeds one control at a time with synthetic keyboard or mouse input on a page of a simulated
 * module and checks the write that reaches the module's call log. Each WriteCase names the module
 * and page to open, the control, the kind of input and the expected write. The test body opens the
 * page, lets give() act on the control, then filters the log by operation and code. The cast in
 * give() relies on the case pairing the control with the right input kind.
 */
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>
#include <optional>

#include "controls/bound/ZulCheckBox.h"
#include "controls/entry/values/ValueEditEx.h"
#include "controls/grid/FormModMappa.h"
#include "controls/grid/ZulGrid.h"
#include "platform/text/FormatSettings.h"
#include "tests/app/PageOnModule.h"
#include "tests/support/ScriptedModalDialogs.h"

namespace {

using protozul::Operation;

// Selects both the events give() sends and the class it casts the control to, so TypedValue needs
// a TValueEditEx and ValueDialog a TZulGrid.
enum class Input { TypedValue, Click, ValueDialog };

// The type and subtype choose the module profile, and the three names tell PageOnModule which
// page, inner tab control and inner tab to open.
struct PagePlace {
    std::uint8_t type;
    std::uint8_t subType;
    const char* page;
    const char* subPages;
    const char* subPage;
};

// These two places share their page names and differ only in module type, 40 against 21, so the
// same page is exercised on two modules.
constexpr PagePlace k307{40, 0, "TabSheet307_308", "PageControl307", "TabSheetAnticipi307308"};
constexpr PagePlace k308{21, 0, "TabSheet307_308", "PageControl307", "TabSheetAnticipi307308"};
constexpr PagePlace k312{34, 3, "TabSheet312", "PageControl312N", "TabSheetAnticipi312N"};
constexpr PagePlace k313{60, 1, "TabSheet313", "PageControlZul313N", "TabSheetConf313N"};

// The write a control's input must send: the operation, the code, the address or element
// indexes, and the raw value.
struct WriteCase {
    // Becomes the test's name in the suite, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    PagePlace place;
    const char* control;
    Input input;
    Operation operation;
    int code;
    std::vector<std::int32_t> indices;
    // For TypedValue these digits are also the text typed. For ValueDialog the script types a
    // fixed 9, so such a case must expect 9. For a masked box this is the whole resulting byte,
    // not just the bit.
    std::int32_t raw;
    // A byte the module holds before connecting, at (code, address), so that a masked bit shows
    // whether its neighbours survive.
    std::optional<std::array<int, 3>> before = std::nullopt;
};

class AdvancePageWrites : public ::testing::TestWithParam<WriteCase> {
protected:
    // A fixture member, so it is in force before the body builds the page and until after the page
    // is destroyed. Number text then does not depend on the host's locale.
    platform::ScopedFormatSettings pinned{platform::FormatSettings{u'.', u','}};
};

// Performs the input as a user would, through events on the widget instead of setters on the bound
// value, so the control's own commit path is what sends the write.
void give(PageOnModule& page, const WriteCase& c) {
    QWidget& control = page.control(c.control);
    switch (c.input) {
        case Input::TypedValue: {
            auto& edit = static_cast<controls::TValueEditEx&>(control);
            edit.setFocus(Qt::OtherFocusReason);
            // Selecting the old text makes the typed digits replace it instead of being inserted
            // into it.
            edit.selectAll();
            QTest::keyClicks(&edit, QString::number(c.raw));
            QTest::keyClick(&edit, Qt::Key_Return);
            break;
        }
        case Input::Click:
            // Aims 8 pixels in from the left edge, at the check mark. The middle of a wide box can
            // lie past its caption, where a click may not toggle it.
            QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(8, control.height() / 2));
            break;
        case Input::ValueDialog: {
            auto& grid = static_cast<controls::TZulGrid&>(control);
            // The fixed columns and rows are headings, so this selects the single top left data
            // cell. The Map313 case sees it as element {0, 0}.
            grid.SetSelection(
                {grid.FixedCols(), grid.FixedRows(), grid.FixedCols(), grid.FixedRows()});
            grid.setFocus(Qt::OtherFocusReason);
            // The answer has to be queued before the key press below, because a modal dialog holds
            // that call until it is closed.
            testing_support::ScriptedModalDialogs modal;
            modal.then([](QDialog& dialog) {
                auto& form = static_cast<controls::TFormModMappa&>(dialog);
                form.EditValore().setText(QStringLiteral("9"));
                // Picks the mode explicitly, so that the 9 is entered as the cell's new value
                // whatever mode the dialog opens with.
                form.ModeButton(controls::mmAbsolute).setChecked(true);
                form.accept();
            });
            QTest::keyClick(&grid, Qt::Key_Return);
            break;
        }
    }
}

// On its own module, each kind of control on each page sends what the user gave it to the
// parameter the page plan binds it to, and a masked bit leaves the other bits of its byte.
TEST_P(AdvancePageWrites, TheInputReachesThePlannedParameter) {
    const WriteCase& c = GetParam();
    PageOnModule page(moduleProfile(c.place.type, c.place.subType), c.place.page, c.place.subPages,
                      c.place.subPage, [&](protozul::SimulatedModule& module) {
                          // Only cases that seed a byte come in here. The triple is code, address
                          // and value, in that order.
                          if (c.before) {
                              ASSERT_TRUE(module.setImageByte(std::uint8_t((*c.before)[0]),
                                                              std::size_t((*c.before)[1]),
                                                              std::uint8_t((*c.before)[2])));
                          }
                      });
    // Synthetic events go straight to the widget, so visibility has to be checked on its own.
    ASSERT_TRUE(page.control(c.control).isVisible()) << "the user can reach it";

    give(page, c);

    // Writes with another code are ignored, but a second write to the same code counts even at
    // another address.
    std::vector<std::vector<std::int32_t>> writes;
    for (const protozul::Call& call : page.on.log().of(c.operation)) {
        if (call.code == c.code)
            writes.push_back(call.indices);
    }
    // Has to stop the test on failure, since front() below needs at least one element.
    ASSERT_EQ(writes.size(), 1u) << "one write to code " << c.code;
    EXPECT_EQ(writes.front(), c.indices);
    for (const protozul::Call& call : page.on.log().of(c.operation)) {
        if (call.code == c.code) {
            // Exactly one call matches by now, so this runs once, and it compares the first value
            // that call carried.
            EXPECT_EQ(call.values.front(), c.raw);
        }
    }
}

// InvertedTps307 shows the masking: the byte at code 64, address 9 starts as 0x0B, binary 1011,
// and the click must send 0x0F, binary 1111. Bit 0x04 is added while 0x08, 0x02 and 0x01 survive.
// A write of the bit alone would send 0x04 and fail.
INSTANTIATE_TEST_SUITE_P(Pages, AdvancePageWrites,
                         ::testing::Values(WriteCase{"Relay307",
                                                     k307,
                                                     "ValueEditExGiriAttaccoRele",
                                                     Input::TypedValue,
                                                     Operation::WriteByAddress,
                                                     192,
                                                     {7},
                                                     1500},
                                           WriteCase{"ReleaseDelay308",
                                                     k308,
                                                     "ValueEditExTempoStaccoRele",
                                                     Input::TypedValue,
                                                     Operation::WriteByAddress,
                                                     64,
                                                     {25},
                                                     12},
                                           WriteCase{"InvertedTps307",
                                                     k307,
                                                     "ZulCheckBoxTPSInvertito307",
                                                     Input::Click,
                                                     Operation::WriteByAddress,
                                                     64,
                                                     {9},
                                                     0x0F,
                                                     std::array{64, 9, 0x0B}},
                                           WriteCase{"Map307",
                                                     k307,
                                                     "MappaAnticipi307",
                                                     Input::ValueDialog,
                                                     Operation::WriteByAddress,
                                                     64,
                                                     {48},
                                                     9},
                                           WriteCase{"Map312",
                                                     k312,
                                                     "MappaAnticipi312",
                                                     Input::ValueDialog,
                                                     Operation::WriteByAddress,
                                                     64,
                                                     {48},
                                                     9},
                                           WriteCase{"Map313",
                                                     k313,
                                                     "MappaAnticipi313",
                                                     Input::ValueDialog,
                                                     Operation::WriteMatrixElement,
                                                     9,
                                                     {0, 0},
                                                     9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
