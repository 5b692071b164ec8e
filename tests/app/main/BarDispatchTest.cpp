/*
 * Checks what the main window does when a button of its bar is clicked, calling the window's
 * handlers directly instead of sending mouse events. One table-driven test puts the window into a
 * known state, clicks by tag and compares page, selection, chart menu and 313 sub-page with the
 * row, so a row shows what a button leaves alone as well as what it changes. Shorter tests cover
 * the buttons' places, the information menu, the cursor and closing. Each test builds its own
 * window, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include "controls/painted/buttons/ButtonImage.h"
#include "tests/app/FormMainUnderTest.h"

namespace {

// One click and the state expected after it. Read a row against what the test sets up first: page
// TabSheetInfo, button 9 selected, chart menu enabled, sub-page TabOscilloscopio.
struct BarCase {
    const char* name;
    int tag;  // 0 for no sender
    bool busy;
    const char* page;
    int selectedTag;  // 0 for none
    bool menuGraficoEnabled;
    const char* subPage313;

    friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
};

class BarDispatchTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarDispatchTest, ActsByTagAndSelectsItsButton) {
    const BarCase& c = GetParam();
    FormMainUnderTest under;
    // The programming button finds no module, which the user is told.
    FormMainUnderTest::Options options;
    options.profile = protozul::builtInProfile();
    options.profile->bauds = {9};
    app::TFormMain& window = under.create(options);
    auto& subPages = *window.component<QTabWidget>(QStringLiteral("PageControlZul313N"));
    // Before the click: the 313 page's oscilloscope with its chart menu, the first button pressed.
    window.PageControlModel().setCurrentWidget(window.component(QStringLiteral("TabSheetInfo")));
    subPages.setCurrentWidget(window.component(QStringLiteral("TabOscilloscopio")));
    window.component<QMenu>(QStringLiteral("MenuGrafico"))->setEnabled(true);
    // Index 8 is tag 9. For a click on another button, expecting 9 afterwards means the selection
    // was left alone, and expecting 0 means it was cleared.
    window.BarButtons()[8]->SetSelected(true);
    window.Busy = c.busy;
    // The configuration-file buttons run their commands, whose dialogs the user cancels here.
    if (c.tag == 5 && !c.busy)
        under.dialogs.answerMessage(platform::MessageAnswer::Ok);
    if (c.tag == 6)
        under.dialogs.answerOpenFile(std::nullopt);
    if (c.tag == 7)
        under.dialogs.answerSaveFile(std::nullopt);

    window.ButtonDrevoClick(c.tag == 0 ? nullptr : window.BarButtons()[c.tag - 1]);

    EXPECT_EQ(window.PageControlModel().currentWidget()->objectName(), QLatin1String(c.page));
    // Goes over the whole bar, so a second button left selected fails too. With selectedTag 0 no
    // tag matches and no button may be selected.
    for (int tag = 1; tag <= app::TFormMain::kBarButtonCount; ++tag)
        EXPECT_EQ(window.BarButtons()[tag - 1]->Selected(), tag == c.selectedTag) << tag;
    EXPECT_EQ(window.component<QMenu>(QStringLiteral("MenuGrafico"))->isEnabled(),
              c.menuGraficoEnabled);
    EXPECT_EQ(subPages.currentWidget()->objectName(), QLatin1String(c.subPage313));
}

constexpr const char* kOsc = "TabOscilloscopio";
constexpr const char* kConf = "TabSheetConf313N";

// Tags 5 to 7 clear the selection but keep page, chart menu and sub-page. Tag 10 changes the page
// yet keeps the other two, while tag 12 resets those two and keeps the page. The busy row repeats
// tag 10 and must find everything as it was set up.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarDispatchTest,
    ::testing::Values(BarCase{"Obd", 1, false, "TabSheetEmuOBD", 1, false, kConf},
                      BarCase{"Tap", 2, false, "TabSheetTAP", 2, false, kConf},
                      BarCase{"PressList", 3, false, "TabSheetEmuPressList", 3, false, kConf},
                      BarCase{"GaugeList", 4, false, "TabSheetEmuGalList", 4, false, kConf},
                      BarCase{"ProgramStops", 5, false, "TabSheetInfo", 0, true, kOsc},
                      BarCase{"LoadStops", 6, false, "TabSheetInfo", 0, true, kOsc},
                      BarCase{"SaveStops", 7, false, "TabSheetInfo", 0, true, kOsc},
                      BarCase{"Page307", 8, false, "TabSheet307_308", 8, false, kConf},
                      BarCase{"Page312", 9, false, "TabSheet312", 9, false, kConf},
                      BarCase{"Page313KeepsChartMenu", 10, false, "TabSheet313", 10, true, kOsc},
                      BarCase{"EmuPress", 11, false, "TabSheetEmuPress", 11, false, kConf},
                      BarCase{"GaugeNoPageChange", 12, false, "TabSheetInfo", 12, false, kConf},
                      BarCase{"BusyDoesNothing", 10, true, "TabSheetInfo", 9, true, kOsc},
                      BarCase{"NoSenderOnlyResets", 0, false, "TabSheetInfo", 0, true, kOsc}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BarDispatch, PlacesTheButtonsByTag) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    const auto& buttons = window.BarButtons();
    for (int tag = 1; tag <= 13; ++tag) {
        EXPECT_EQ(buttons[tag - 1]->property("Tag").toInt(), tag);
        // The buttons stand 83 apart, starting at 1: tag 2 is at 84 and tag 13 at 997.
        EXPECT_EQ(buttons[tag - 1]->x(), 83 * (tag - 1) + 1) << tag;
    }
    // The fourteenth button shares the first one's place, so it has to start hidden or the two
    // would overlap.
    EXPECT_EQ(buttons[13]->x(), buttons[0]->x());
    EXPECT_TRUE(buttons[13]->isHidden());
    EXPECT_TRUE(buttons[11]->isHidden());
    EXPECT_EQ(window.ButtonImageWireless().property("Tag").toInt(), 1993);
}

TEST(BarDispatch, InformationMenuShowsTheInformationPageAndResetsTheBar) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    window.ButtonDrevoClick(window.BarButtons()[8]);
    window.MenuInfoClick();
    EXPECT_EQ(window.PageControlModel().currentWidget()->objectName(),
              QStringLiteral("TabSheetInfo"));
    EXPECT_FALSE(window.BarButtons()[8]->Selected());
}

TEST(BarDispatch, ButtonsShowTheHandWhileTheMouseIsOverThem) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    controls::TButtonImage& button = *window.BarButtons()[2];
    window.ButtonImageEmulatoriMouseEnter(button);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    window.ButtonImageEmulatoriMouseLeave(button);
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
}

class ExitTest : public ::testing::TestWithParam<bool> {};

// The bar's exit button and File -> exit run the same command: the window closes.
TEST_P(ExitTest, ClosesTheWindow) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    // A window that was never shown is not visible either, so without this the last check would
    // pass with no close at all.
    window.show();
    if (GetParam())
        window.ButtonDrevoClick(window.BarButtons()[12]);
    else
        window.action(QStringLiteral("MenuEsci"))->trigger();
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(FromBarOrMenu, ExitTest, ::testing::Bool());

}  // namespace
