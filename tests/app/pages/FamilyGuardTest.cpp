/*
 * Connects the main window to one simulated module at a time and checks which widgets accept
 * input. The parameterised test reads the enabled state of the same seven widgets before
 * connecting, while online and after disconnecting; only the online state depends on the module's
 * type and subtype. The second test types into a field on a page of another family and looks for
 * write operations in the module's log.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "controls/entry/values/ValueEditEx.h"
#include "tests/app/WindowOnModule.h"

namespace {

// The type and subtype pick the module profile; the flags are the enabled states expected while
// online. The last four default to false, so rows that expect none of them can stop after page313.
struct GuardCase {
    const char* name;
    std::uint8_t type;
    std::uint8_t subType;
    bool page307;
    bool page312;
    bool page313;
    // The emulator pages: pressure, the level page's type-89 and relay groups, US level.
    bool pressure = false;
    bool level89 = false;
    bool relays99 = false;
    bool usa95 = false;
};

// The offline checks loop over this list, but the online ones name each widget, so a new entry
// also needs a flag in GuardCase and its own expectation.
const char* const kGuarded[] = {"TabSheet307_308",      "TabSheet312",
                                "TabSheetConf313N",     "TabSheetEmuPress",
                                "GroupBoxEmuLivello89", "GroupBoxReleEmuLivello",
                                "TabSheetLivelloUSA"};

class FamilyGuard : public ::testing::TestWithParam<GuardCase> {};

// Qt reports a widget as disabled when an ancestor is disabled too, so this is the effective
// state, not just the widget's own flag.
bool enabled(app::TFormMain& window, const char* page) {
    return window.component(QString::fromLatin1(page))->isEnabled();
}

// A page's controls write the codes of their own family; on another module the same codes are
// other parameters, so the page takes no input there.
TEST_P(FamilyGuard, OnlyThePagesOfTheConnectedFamilyTakeInputAndAllDoAgainOffline) {
    const GuardCase& c = GetParam();
    WindowOnModule on(moduleProfile(c.type, c.subType));
    app::TFormMain& window = on.window();
    for (const char* page : kGuarded)
        EXPECT_TRUE(enabled(window, page)) << page << " offline before connecting";

    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    WindowOnModule::deliver();
    // Every guarded widget is enabled offline, so without a connection the expectations below
    // would say nothing about the guard.
    ASSERT_TRUE(on.serial().Identity.DeviceOnline);
    EXPECT_EQ(enabled(window, "TabSheet307_308"), c.page307);
    EXPECT_EQ(enabled(window, "TabSheet312"), c.page312);
    EXPECT_EQ(enabled(window, "TabSheetConf313N"), c.page313);
    EXPECT_EQ(enabled(window, "TabSheetEmuPress"), c.pressure);
    EXPECT_EQ(enabled(window, "GroupBoxEmuLivello89"), c.level89);
    EXPECT_EQ(enabled(window, "GroupBoxReleEmuLivello"), c.relays99);
    EXPECT_EQ(enabled(window, "TabSheetLivelloUSA"), c.usa95);
    // The page alone: what the handlers enabled inside it is kept for when it takes input.
    EXPECT_TRUE(window.component(QStringLiteral("PageControlZul313N"))->isEnabled());

    window.ActionDisconnectExecute(window.action(QStringLiteral("ActionDisconnect")));
    WindowOnModule::deliver();
    for (const char* page : kGuarded)
        EXPECT_TRUE(enabled(window, page)) << page << " after disconnecting";
}

// Each name becomes a test name suffix, so it must be unique and free of spaces. The 89/1 row, for
// example, expects two widgets enabled and the other five disabled.
INSTANTIATE_TEST_SUITE_P(
    Modules, FamilyGuard,
    ::testing::Values(
        GuardCase{"Tessic313", 60, 1, false, false, true},
        GuardCase{"TapCan", 60, 6, false, false, true},
        GuardCase{"Drevo307", 40, 0, true, false, false},
        GuardCase{"Lutrin308", 21, 0, true, false, false},
        GuardCase{"Quillo312", 34, 3, false, true, false},
        GuardCase{"PressureEmulator", 89, 1, false, false, false, true, true, false, false},
        GuardCase{"LevelGaugeEmulator", 89, 10, false, false, false, true, true, false, false},
        GuardCase{"UsLevelEmulator", 95, 0, false, false, false, false, false, false, true},
        GuardCase{"LevelEmulator", 99, 0, false, false, false, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// On a pressure emulator code 20 is another parameter: the 313 page's teeth field must not send
// what is typed into it.
TEST(FamilyGuardOnAnotherModule, KeysTypedIntoThe313PageWriteNothing) {
    WindowOnModule on(moduleProfile(89, 1));
    app::TFormMain& window = on.window();
    window.show();
    window.activateWindow();
    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    WindowOnModule::deliver();
    // Both the outer page and its inner tab must be current for the field to be visible.
    window.PageControlModel().setCurrentWidget(window.component(QStringLiteral("TabSheet313")));
    window.component<QTabWidget>(QStringLiteral("PageControlZul313N"))
        ->setCurrentWidget(window.component(QStringLiteral("TabSheetConf313N")));
    QApplication::processEvents();
    // Drops what connecting logged, so a write found later can only come from after this point.
    on.log().clear();

    auto* teeth = window.component<controls::TValueEditEx>(
        QStringLiteral("ZulValEditDentiPerEccitazioneRele"));
    teeth->setFocus(Qt::OtherFocusReason);
    teeth->selectAll();
    QTest::keyClicks(teeth, QStringLiteral("5"));
    // Return follows the digit so that a write made only on confirming the edit would show up as
    // well.
    QTest::keyClick(teeth, Qt::Key_Return);
    for (const auto operation : {protozul::Operation::WriteSingle, protozul::Operation::WriteBlock,
                                 protozul::Operation::WriteByAddress})
        EXPECT_TRUE(on.log().of(operation).empty()) << operation;
}

}  // namespace
