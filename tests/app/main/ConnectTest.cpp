/*
 * Checks how the main window finds, opens, watches and gives up the link to a module, with a
 * simulated module in place of a device. A test puts the window on a profile through
 * WindowOnModule, starts the connection through the connect action or its handler, lets the posted
 * messages be delivered and then looks at the widgets, the dialogs shown and the log of library
 * calls. The log tells which speeds were tried and how many reads were made, so tests clear it
 * between a preparing phase and the one they measure. Timer ticks are called by hand, which keeps
 * the tests free of waiting.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main/StatusBarPanels.h"
#include "device/link/ProtocolLibraryLoader.h"
#include "device/link/ZulConnection.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "platform/system/ScreenCursor.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "tests/app/RecordingHandlers.h"
#include "tests/app/WindowOnModule.h"
#include "tests/app/main/LiveValueWindowDouble.h"

namespace {

using protozul::Operation;

// Passes the action as the sender, as a click would; tests of a connection made from code pass
// nullptr instead. Because this helper has the name connect, signal connections below are written
// QObject::connect in full.
void connect(app::TFormMain& window) {
    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    WindowOnModule::deliver();
}

// Counts the four read operations only, so identifying, opening and closing calls in the same log
// do not change the number.
std::size_t readsIn(const protozul::CallLog& log) {
    return std::count_if(log.calls().begin(), log.calls().end(), [](const protozul::Call& call) {
        return call.operation == Operation::ReadSingle ||
               call.operation == Operation::ReadElement ||
               call.operation == Operation::ReadMatrixElement ||
               call.operation == Operation::ReadByAddress;
    });
}

// Sees each device event the window receives, before the window does.
class EventProbe : public QObject {
public:
    // The window is held by reference and the destructor takes the filter off it again, so the
    // window must outlive the probe.
    EventProbe(QObject& window, std::function<void(qint64 code)> onEvent)
        : window_(window), onEvent_(std::move(onEvent)) {
        window_.installEventFilter(this);
    }
    ~EventProbe() override { window_.removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        // The filter sees the window's other events as well, and those are no WindowMessage: the
        // cast below is valid only behind this check.
        if (platform::WindowMessage::messageOf(*event) == platform::WM_DEVICE_EVENT)
            onEvent_(static_cast<platform::WindowMessage*>(event)->code());
        // False lets the event go on to the window; true would swallow it and the window would
        // never handle it.
        return false;
    }

private:
    QObject& window_;
    std::function<void(qint64 code)> onEvent_;
};

// A module's profile and what the window must show once it has been connected: line is the text of
// status panel 1, page the current tab, and the three flags say which of the two polls and the
// watchdog timer run afterwards.
struct ConnectCase {
    const char* name;
    protozul::Profile profile;
    const char* line;
    const char* page;
    bool centralPoll, levelPoll, watchdog;
    // The boot loader never opens the link.
    bool opens = true;

    friend void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }
};

// Works on its own copy, so the caller's profile stays as it was. The result of setEntryValues
// tests true on an error, hence the EXPECT_FALSE.
protozul::Profile withSubType(protozul::Profile profile, std::int32_t subType) {
    const std::int32_t raw[] = {subType};
    EXPECT_FALSE(protozul::setEntryValues(profile, "TIPO_VARIATORE", raw));
    return profile;
}

class ConnectTest : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectTest, ShowsTheModuleItsPageAndWatchesIt) {
    const ConnectCase& c = GetParam();
    WindowOnModule on(c.profile);
    app::TFormMain& window = on.window();
    connect(window);

    EXPECT_TRUE(on.under.dialogs.shown().empty());
    EXPECT_EQ(window.StatusBarMain().PanelText(1), QString::fromLatin1(c.line));
    EXPECT_EQ(window.PageControlModel().currentWidget()->objectName(), QString::fromLatin1(c.page));
    EXPECT_EQ(on.serial().RefreshEnabled(), c.centralPoll);
    EXPECT_EQ(on.under.level->RefreshEnabled(), c.levelPoll);
    EXPECT_EQ(window.TimerConnectionVerify().isActive(), c.watchdog);
    // Just one of the two actions is enabled: disconnecting while the link is open, connecting
    // otherwise. The boot loader row ends with connecting still enabled.
    EXPECT_EQ(window.action(QStringLiteral("ActionConnect"))->isEnabled(), !c.opens);
    EXPECT_EQ(window.action(QStringLiteral("ActionDisconnect"))->isEnabled(), c.opens);
    EXPECT_EQ(window.StatusBarMain().PanelText(0),
              c.opens ? QStringLiteral("T4") : QStringLiteral("Not Connected"));
    EXPECT_EQ(window.LinkIsOpen(), c.opens);
}

// In these rows the central poll and the watchdog exclude each other. Types 60, 89 and 99 are
// polled and need no watchdog, types 34, 40, 13 and 77 have the watchdog and no poll, and the boot
// loader, type 21, has neither. Only type 99 starts the level poll too.
INSTANTIATE_TEST_SUITE_P(
    Modules, ConnectTest,
    ::testing::Values(
        ConnectCase{"Tessic_OnlyAt9600", moduleProfile(60, 4, {5}),
                    "Tessic - Zul313N   V: 7.0   P: 4", "TabSheet313", true, false, false},
        ConnectCase{"TapCanHall", moduleProfile(60, 6), "TAP_CAN - HALL   V: 7.0", "TabSheet313",
                    true, false, false},
        ConnectCase{"Quillo_Sub3", withSubType(moduleProfile(34, 3), 3),
                    "Quillo - Zul312N-03 (Sequential)   V: 7", "TabSheetTAP", false, false, true},
        ConnectCase{"Quillo_Sub6", withSubType(moduleProfile(34, 6), 6),
                    "Quillo - Zul312N (Standard)   V: 7", "TabSheetTAP", false, false, true},
        ConnectCase{"Drevo", moduleProfile(40, 0), "Drevo - Zul307N    V: 7", "TabSheetTAP", false,
                    false, true},
        ConnectCase{"Lutrin_BootLoader", moduleProfile(21, 0, {4}, 3),
                    "Lutrin - Zul308N   V: Bootloader", "TabSheetTAP", false, false, false, false},
        ConnectCase{"Obd281", moduleProfile(13, 0), "Zul281   V: 281H (7)", "TabSheetEmuOBD", false,
                    false, true},
        ConnectCase{"Pressure", moduleProfile(89, 1), "741367000   V: 7.0", "TabSheetEmuPress",
                    true, false, false},
        ConnectCase{"LevelPsaRsa", moduleProfile(89, 11), "Level EMU (PSA-RSA)   V: 7.0",
                    "TabSheetInfo", true, false, false},
        ConnectCase{"LevelEmulator", moduleProfile(99, 0), "Level Emulator   V: 7.0",
                    "TabSheetEmuGalList", true, true, false},
        ConnectCase{"UnknownType", moduleProfile(77, 0), "Unknown", "TabSheetInfo", false, false,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectFallback, TriesTheSpeedThatAnsweredLastFirst) {
    // This module answers at speed code 5 only. The first connection begins at 4, gets no answer
    // and succeeds at 5; BaudCode keeps the 5, so the second connection needs a single attempt.
    WindowOnModule on(moduleProfile(60, 4, {5}));
    app::TFormMain& window = on.window();
    connect(window);
    EXPECT_EQ(baudsTried(on.log()), (std::vector<int>{4, 5}));
    EXPECT_EQ(window.BaudCode, 5);
    window.ActionDisconnectExecute(window.action(QStringLiteral("ActionDisconnect")));
    WindowOnModule::deliver();
    on.log().clear();
    connect(window);
    EXPECT_EQ(baudsTried(on.log()), (std::vector<int>{5}));
}

TEST(ConnectFallback, ASilentModuleAt9600IsTriedAtThreeSpeedsThenReported) {
    // The empty list of speeds makes every attempt go unanswered.
    WindowOnModule on(moduleProfile(60, 4, {}));
    app::TFormMain& window = on.window();
    on.under.dialogs.answerMessage(platform::MessageAnswer::Ok);
    // Some text has to be there first, or the empty panel checked below would not prove that the
    // failure clears it.
    window.StatusBarMain().SetPanelText(1, QStringLiteral("Model"));
    window.action(QStringLiteral("ActionConnectZul313N"))->trigger();
    // This action begins at 5, where the plain connection of the test above begins at 4.
    EXPECT_EQ(baudsTried(on.log()), (std::vector<int>{5, 4, 7}));
    ASSERT_EQ(on.under.dialogs.shown().size(), 1u);
    EXPECT_EQ(on.under.dialogs.shown()[0].text, QStringLiteral("T222"));
    EXPECT_EQ(window.StatusBarMain().PanelText(1), QString());
    // After the failure BaudCode is neither the speed the action began with nor the last one
    // tried.
    EXPECT_EQ(window.BaudCode, 4);
    // The failing path too must give the ordinary cursor back.
    EXPECT_EQ(platform::Seam<platform::ScreenCursor>::get().shape(),
              platform::CursorShape::Default);
}

TEST(ConnectFallback, FromTheLastSpeedTheFirstIsTriedBetween) {
    WindowOnModule on(moduleProfile(60, 4, {}));
    app::TFormMain& window = on.window();
    window.BaudCode = 7;
    EXPECT_FALSE(window.OpenPortWithFallback());
    // The second attempt is 4 unless the first was, in which case it is 5. The third is 7 even
    // when the series began there, so 7 is tried twice here.
    EXPECT_EQ(baudsTried(on.log()), (std::vector<int>{7, 4, 7}));
}

TEST(ConnectFailure, WithoutTheProtocolLibraryItsMessageIsTheOnlyOne) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    // The window's bound controls have read through the simulated library while it was built.
    on.serial().ZulConnection().UnloadDll();
    // The platform's own loader takes the simulated one's place. The test counts on its finding no
    // usable protocol library where it runs.
    on.serial().ZulConnection().setLibraryLoader(device::ProtocolLibraryLoader::platform());
    const int baud = window.BaudCode;
    on.under.dialogs.answerMessage(platform::MessageAnswer::Ok);
    connect(window);
    const auto& shown = on.under.dialogs.shown();
    ASSERT_EQ(shown.size(), 1u) << "no speed was tried, so none says no module answers";
    EXPECT_EQ(shown[0].text, QStringLiteral("SER dll not found or out of date!"));
    EXPECT_EQ(window.BaudCode, baud);
}

TEST(ConnectFailure, ARefusedLinkReadsNothingAndLeavesTheWatchdogOff) {
    WindowOnModule on(moduleProfile(34, 3));
    app::TFormMain& window = on.window();
    ASSERT_TRUE(on.serial().ZulConnection().LoadDll());
    // Only the opening of the link is refused, not the search for a speed, so the message is T9
    // and not the T222 of a silent module.
    on.module().refuseOpenLink(true);
    on.under.dialogs.answerMessage(platform::MessageAnswer::Ok);
    connect(window);
    ASSERT_EQ(on.under.dialogs.shown().size(), 1u);
    EXPECT_EQ(on.under.dialogs.shown()[0].text, QStringLiteral("T9"));
    EXPECT_EQ(readsIn(on.log()), 0u);
    EXPECT_FALSE(window.TimerConnectionVerify().isActive());
}

TEST(Reread, StaysOnTheCataloguePageAndReadsEveryDatumAgain) {
    WindowOnModule on(moduleProfile(60, 4, {5}));
    app::TFormMain& window = on.window();
    RecordingHandlers handlers;
    window.setPageHandlers(&handlers);
    connect(window);
    on.log().clear();
    // The expected number of reads is measured, not written down: one direct read of both data
    // modules gives the count the refresh button must reach, so the test does not depend on how
    // many data there are.
    on.serial().ReadAllFromDevice(nullptr);
    on.under.level->ReadAllFromDevice(nullptr);
    const std::size_t readsOfAll = readsIn(on.log());
    on.log().clear();
    handlers.calls.clear();
    auto* refresh = window.component<QPushButton>(QStringLiteral("ButtonRefresh"));
    refresh->click();
    WindowOnModule::deliver();
    // The same profile connected in the ordinary way ends on TabSheet313, as the table above has
    // it. A reread must not jump there.
    EXPECT_EQ(window.PageControlModel().currentWidget(),
              window.component(QStringLiteral("TabSheetTAP")));
    EXPECT_EQ(readsIn(on.log()), readsOfAll);
    EXPECT_EQ(window.ActionConnectTag, 0);
    EXPECT_EQ(handlers.calls, QStringList({"PlotLearnedTeeth", "ZulCheckBoxNonUsareTrimemrClick"}));
}

TEST(Connect, FromCodeReadsNothingMoreThanTheIdentity) {
    WindowOnModule on(moduleProfile(60, 4, {5}));
    app::TFormMain& window = on.window();
    RecordingHandlers handlers;
    window.setPageHandlers(&handlers);
    // With no sender, PlotLearnedTeeth, which a reread does call, must be missing from the
    // handlers' calls. No messages are delivered before the checks, so they see what the call has
    // done by itself.
    window.ActionConnectExecute(nullptr);
    EXPECT_EQ(handlers.calls, QStringList{"ZulCheckBoxNonUsareTrimemrClick"});
    EXPECT_TRUE(on.serial().RefreshEnabled());
}

TEST(Watchdog, ATickWithTheModulePresentOnlyIdentifiesIt) {
    WindowOnModule on(moduleProfile(34, 3));
    app::TFormMain& window = on.window();
    connect(window);
    ASSERT_TRUE(window.TimerConnectionVerify().isActive());
    on.log().clear();
    window.TimerConnectionVerifyTimer();
    // Compares the whole log, so a read, an opening or a closing added to the tick would fail
    // here.
    EXPECT_EQ(on.log().operations(), std::vector<Operation>{Operation::IdentifyOnPort});
}

TEST(Watchdog, AnUnpluggedModuleTakesTheWindowBackToNotConnected) {
    WindowOnModule on(moduleProfile(34, 3));
    app::TFormMain& window = on.window();
    connect(window);
    on.module().setUnplugged(true);
    window.TimerConnectionVerifyTimer();

    // These checks come before any message is delivered: the tick itself must already have put the
    // window back, without waiting for the posted disconnection.
    EXPECT_FALSE(window.TimerConnectionVerify().isActive());
    EXPECT_FALSE(on.serial().ZulConnection().libLoaded());
    EXPECT_TRUE(window.action(QStringLiteral("ActionConnect"))->isEnabled());
    EXPECT_FALSE(window.action(QStringLiteral("ActionDisconnect"))->isEnabled());
    EXPECT_EQ(window.StatusBarMain().PanelText(0), QString());
    EXPECT_FALSE(on.serial().Identity.DeviceOnline);
    EXPECT_EQ(on.serial().Identity.DeviceModelIndex, -1);
    // The disconnection the unplugging posted finds nothing more to do.
    WindowOnModule::deliver();
    EXPECT_FALSE(on.serial().ZulConnection().libLoaded());
    EXPECT_TRUE(window.action(QStringLiteral("ActionConnect"))->isEnabled());
    EXPECT_TRUE(on.under.dialogs.shown().empty());
}

TEST(Watchdog, StaysQuietWhileTheStatusPollWatches) {
    WindowOnModule on(moduleProfile(60, 4, {5}));
    app::TFormMain& window = on.window();
    connect(window);
    on.log().clear();
    // Type 60 is polled and its watchdog timer is off, so the tick is forced by hand; even then it
    // must send nothing to the module.
    window.TimerConnectionVerifyTimer();
    EXPECT_TRUE(on.log().calls().empty());
}

// The mend: the watchdog and the commands run from the messages a bulk read lets through.
TEST(Watchdog, NeitherItNorADisconnectNestsInAReadOfAllData) {
    WindowOnModule on(moduleProfile(34, 3));
    app::TFormMain& window = on.window();
    connect(window);
    auto* refresh = window.component<QPushButton>(QStringLiteral("ButtonRefresh"));
    on.log().clear();
    // An undisturbed reread gives the number of reads to compare the disturbed one with.
    refresh->click();
    const std::size_t readsOfARereading = readsIn(on.log());
    on.log().clear();

    std::size_t callsAtFirstProgress = 0;
    bool fired = false;
    // On the first event with code 11, while the reread is still running, the probe tries both a
    // watchdog tick and a disconnection. The flag keeps this to one attempt, and the size of the
    // log at that moment marks where the forbidden calls would begin.
    EventProbe probe(window, [&](qint64 code) {
        if (code != 11 || fired)
            return;
        fired = true;
        callsAtFirstProgress = on.log().calls().size();
        window.TimerConnectionVerifyTimer();
        window.action(QStringLiteral("ActionDisconnect"))->trigger();
    });
    refresh->click();
    // If no such event arrived, nothing was attempted and the checks below would hold without
    // proving anything.
    ASSERT_TRUE(fired);
    const auto& calls = on.log().calls();
    EXPECT_TRUE(std::none_of(calls.begin() + std::ptrdiff_t(callsAtFirstProgress), calls.end(),
                             [](const protozul::Call& call) {
                                 return call.operation == Operation::IdentifyOnPort ||
                                        call.operation == Operation::CloseLink;
                             }));
    // The same number as before shows that the read was neither cut short nor started again.
    EXPECT_EQ(readsIn(on.log()), readsOfARereading);
    EXPECT_TRUE(on.serial().Identity.DeviceOnline);
}

TEST(BusyPanel, ShowsTheBarRisingThroughBothReadsAndHidesAfterwards) {
    WindowOnModule on(moduleProfile(99, 0));
    app::TFormMain& window = on.window();
    // A child widget counts as visible only while its window is shown, so the panel check needs
    // this.
    window.show();
    auto* bar = window.component<QProgressBar>(QStringLiteral("ProgressBarLoad"));
    QWidget* panel = window.component(QStringLiteral("PanelAttesa"));
    std::vector<std::vector<int>> reads;
    bool hiddenWhileAbove0 = false;
    // A value of 0 opens a new list and later values go into it: 0, 20, 60, 0, 30 would give {20,
    // 60} and {30}. Values before the first 0 are dropped.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value == 0)
            reads.emplace_back();
        else if (!reads.empty())
            reads.back().push_back(value);
        // Collected over all signals, because by the time the test can check, the panel is hidden
        // again.
        hiddenWhileAbove0 = hiddenWhileAbove0 || (value > 0 && !panel->isVisible());
    });
    connect(window);
    EXPECT_FALSE(hiddenWhileAbove0);
    ASSERT_EQ(reads.size(), 2u);
    for (const std::vector<int>& positions : reads) {
        ASSERT_FALSE(positions.empty());
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
        EXPECT_LT(positions.back(), 100);
    }
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(platform::Seam<platform::ScreenCursor>::get().shape(),
              platform::CursorShape::Default);
}

// Closing ends the program: no tick of the watchdog or of a poll may reach the module after.
TEST(Closing, StopsTheWatchdogAndBothPolls) {
    // Type 99 is watched by the polls and type 40 by the watchdog, so the two passes together
    // cover both ways. That is why the precondition below accepts either timer.
    for (std::uint8_t type : {std::uint8_t(99), std::uint8_t(40)}) {
        SCOPED_TRACE(int(type));
        WindowOnModule on(moduleProfile(type, 0));
        app::TFormMain& window = on.window();
        LiveValueWindowDouble live;
        window.setLiveValueWindow(&live);
        window.show();
        window.ActionConnectExecute(nullptr);
        WindowOnModule::deliver();
        ASSERT_TRUE(window.TimerConnectionVerify().isActive() || on.under.levelTimer->isActive());

        // close() returns false when the window declines to close, and then the checks below would
        // mean nothing.
        ASSERT_TRUE(window.close());

        EXPECT_FALSE(window.TimerConnectionVerify().isActive());
        EXPECT_FALSE(on.under.serialTimer->isActive());
        EXPECT_FALSE(on.under.levelTimer->isActive());
        EXPECT_FALSE(on.serial().RefreshEnabled());
        EXPECT_FALSE(on.under.level->RefreshEnabled());
    }
}

// The configuration name of a module that is no longer there must not stay in the status bar
// while another is being identified; an open link keeps it.
TEST(Connect, ClearsTheConfigurationPanelOnlyWhenTheLinkIsNotOpen) {
    WindowOnModule on(moduleProfile(40, 0));
    app::TFormMain& window = on.window();
    const QString stale = QStringLiteral("Old.tap");
    // Both passes use one window and their order matters: the first connects and leaves the link
    // open, which is the state the second needs. The assertion inside the loop holds them to it.
    for (bool linkOpen : {false, true}) {
        SCOPED_TRACE(linkOpen);
        ASSERT_EQ(on.serial().LinkIsOpen(), linkOpen);
        window.StatusBarMain().SetPanelText(2, stale);
        window.ActionConnectExecute(nullptr);
        WindowOnModule::deliver();
        EXPECT_EQ(window.StatusBarMain().PanelText(2), linkOpen ? stale : QString());
    }
}

}  // namespace
