/*
 * Checks how the main window answers the messages the device side posts to it, from connection and
 * progress to flags, names and error codes. A test prepares the window, posts a code with a value,
 * mostly through WindowOnModule, and reads the widgets once the message has been delivered.
 * Several codes carry only part of what the window needs: the flags, the configuration name and
 * the module's type are held by the serial data module, so they have to be set there before
 * posting. Where a handler compares with the previous value, the steps of a test build on each
 * other and their order counts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <ostream>
#include <vector>

#include "app/main/StatusBarPanels.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/files/configuration/ConfigurationName.h"
#include "device/link/DeviceEventCodes.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/values/TZulPacketData.h"
#include "tests/app/WindowOnModule.h"
#include "tests/app/main/LiveValueWindowDouble.h"

namespace {

using platform::MessageAnswer;

QString panel(const app::TFormMain& window, int index) {
    return window.StatusBarMain().PanelText(index);
}

TEST(DeviceEvents, DisconnectedResetsTheWindowToNotConnected) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    LiveValueWindowDouble live;
    live.visible = true;
    window.setLiveValueWindow(&live);
    // Whatever the disconnection has to reset is first put into another state, so that few of the
    // checks below could pass just because a new window looks that way.
    for (const char* name : {"ActionDisconnect", "ActionShowRealTime", "ActionVerticalPanel"})
        window.action(QString::fromLatin1(name))->setEnabled(true);
    for (const char* name : {"ActionConnect", "ActionConnectZul313N"})
        window.action(QString::fromLatin1(name))->setEnabled(false);
    window.component(QStringLiteral("ButtonSaveInMemory"))->setEnabled(true);
    window.component(QStringLiteral("LabelSaveWarning"))->show();
    auto* play = window.component<controls::TButtonImage>(QStringLiteral("ButtonImagePlay"));
    play->SetSelected(true);
    play->setEnabled(true);
    window.component(QStringLiteral("ButtonProgramma"))->setEnabled(true);
    window.component(QStringLiteral("ButtonImageRele1"))->show();
    window.component(QStringLiteral("ButtonImageRele2"))->show();
    on.serial().Identity.DeviceOnline = true;
    on.serial().Identity.DeviceModelIndex = 2;
    on.serial().EnableRefresh(true);
    on.under.level->EnableRefresh(true);
    window.TimerConnectionVerify().start();
    window.StatusBarMain().SetPanelText(0, QStringLiteral("T4"));
    window.LastFlags = 6;
    window.LastStatusByte = 3;

    on.post(deDisconnected, 0);

    EXPECT_FALSE(on.serial().RefreshEnabled());
    EXPECT_FALSE(on.under.level->RefreshEnabled());
    EXPECT_FALSE(window.TimerConnectionVerify().isActive());
    for (const char* name : {"ActionDisconnect", "ActionShowRealTime", "ActionVerticalPanel"})
        EXPECT_FALSE(window.action(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name : {"ActionConnect", "ActionConnectZul313N"})
        EXPECT_TRUE(window.action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(live.visible);
    // The menu entry of the live value window has to go along with its closing and read T252.
    EXPECT_EQ(window.action(QStringLiteral("PannelloRealTimeON1"))->text(), QStringLiteral("T252"));
    EXPECT_FALSE(window.component(QStringLiteral("ButtonSaveInMemory"))->isEnabled());
    EXPECT_TRUE(window.component(QStringLiteral("LabelSaveWarning"))->isHidden());
    EXPECT_FALSE(play->Selected());
    EXPECT_FALSE(play->isEnabled());
    EXPECT_FALSE(on.serial().Identity.DeviceOnline);
    EXPECT_EQ(on.serial().Identity.DeviceModelIndex, -1);
    EXPECT_EQ(panel(window, 0), QString());
    // LastFlags also starts at -1, so the first flags of the next module are judged as they would
    // be in a new window.
    EXPECT_EQ(window.LastFlags, -1);
    EXPECT_EQ(window.LastStatusByte, 255);
    EXPECT_FALSE(window.component(QStringLiteral("ButtonProgramma"))->isEnabled());
    EXPECT_TRUE(window.component(QStringLiteral("ButtonImageRele1"))->isHidden());
    EXPECT_TRUE(window.component(QStringLiteral("ButtonImageRele2"))->isHidden());
}

// The active page when the module disconnects and the index expected in each filter. Index 0 is
// the item the test selected, so 0 means left alone; -1 is a combo box with nothing selected.
struct FilterCase {
    const char* page;
    // The item each filter shows afterwards: TAP, OBD, pressure.
    int tap, obd, pressure;

    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.page; }
};

class DisconnectedFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(DisconnectedFilterTest, ClearsTheModelFiltersByTheActivePage) {
    const FilterCase& c = GetParam();
    WindowOnModule on;
    app::TFormMain& window = on.window();
    const char* filters[] = {"ComboBoxFiltraTAP", "ComboBoxFiltraEmuOBD", "ComboBoxFiltraEmuPress"};
    for (const char* name : filters) {
        auto* combo = window.component<QComboBox>(QString::fromLatin1(name));
        // Makes sure there is an item to select. An empty combo box stays at -1, and a filter left
        // alone would then look like a cleared one.
        combo->addItem(QStringLiteral("extra"));
        combo->setCurrentIndex(0);
    }
    window.PageControlModel().setCurrentWidget(window.component(QString::fromLatin1(c.page)));
    on.post(deDisconnected, 0);
    const int expected[] = {c.tap, c.obd, c.pressure};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window.component<QComboBox>(QString::fromLatin1(filters[i]))->currentIndex(),
                  expected[i])
            << filters[i];
}

// The TAP filter is cleared on the pages here other than its own, while the OBD and pressure
// filters are cleared only on their own page. With TabSheetEmuOBD active, TAP and OBD go to -1 and
// pressure keeps 0.
INSTANTIATE_TEST_SUITE_P(Pages, DisconnectedFilterTest,
                         ::testing::Values(FilterCase{"TabSheetTAP", 0, 0, 0},
                                           FilterCase{"TabSheetEmuOBD", -1, -1, 0},
                                           FilterCase{"TabSheetEmuPress", -1, 0, -1},
                                           FilterCase{"TabSheetInfo", -1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.page); });

TEST(DeviceEvents, ConnectedShowsTextFourAndSwapsTheConnectionActions) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    on.post(deConnected, 0);
    EXPECT_EQ(panel(window, 0), QStringLiteral("T4"));
    EXPECT_FALSE(window.action(QStringLiteral("ActionConnect"))->isEnabled());
    EXPECT_FALSE(window.action(QStringLiteral("ActionConnectZul313N"))->isEnabled());
    EXPECT_TRUE(window.action(QStringLiteral("ActionDisconnect"))->isEnabled());
}

TEST(DeviceEvents, ScanningShowsThePortOnlyWhileOffline) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    // Ports are counted from 0 in the message and from 1 on the panel, so 2 is shown as COM3.
    on.post(deScanningPort, 2);
    EXPECT_EQ(panel(window, 3), QStringLiteral("COM3"));
    on.serial().Identity.DeviceOnline = true;
    // Would be COM6 if the window still followed the scan; once the module is online the panel
    // keeps its text.
    on.post(deScanningPort, 5);
    EXPECT_EQ(panel(window, 3), QStringLiteral("COM3"));
}

TEST(DeviceEvents, SerialTextAndTimeAdvanceModeChangeNothing) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    // A different text in each panel makes any overwritten panel show up, whichever it is.
    for (int i = 0; i < 4; ++i)
        window.StatusBarMain().SetPanelText(i, QStringLiteral("p%1").arg(i));
    on.post(10, 7);
    on.post(deTimeAdvanceMode, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window.StatusBarMain().PanelText(i), QStringLiteral("p%1").arg(i));
}

TEST(DeviceEvents, ReadProgressSetsTheBarAndItsLabel) {
    WindowOnModule on;
    on.post(deReadProgress, 40);
    EXPECT_EQ(on.window().component<QProgressBar>(QStringLiteral("ProgressBarLoad"))->value(), 40);
    EXPECT_EQ(on.window().component<QLabel>(QStringLiteral("LabelLoad"))->text(),
              QStringLiteral("T13 40%"));
}

TEST(DeviceProgress, AStepOutsideTheBarIsClampedIntoIt) {
    // The two messages use their parameters differently. A device event has its value in wParam
    // and its code in lParam; a progress message has the amount in wParam, and in lParam 0 to set
    // the bar or 1 to add to it.
    struct Step {
        const char* what;
        int message;
        qint64 wParam, lParam;
        int position;
    };
    // The steps share one window and build on each other: the fourth adds 30 to the 90 left by the
    // third, and the 120 is cut to 100.
    const Step steps[] = {
        {"read progress past 100", platform::WM_DEVICE_EVENT, 140, deReadProgress, 100},
        {"read progress below 0", platform::WM_DEVICE_EVENT, -5, deReadProgress, 0},
        {"library progress set", platform::WM_DEVICE_PROGRESS, 90, 0, 90},
        {"library progress added past 100", platform::WM_DEVICE_PROGRESS, 30, 1, 100},
        {"library progress set below 0", platform::WM_DEVICE_PROGRESS, -20, 0, 0}};
    WindowOnModule on;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        platform::postWindowMessage(&on.window(), step.message, step.wParam, step.lParam);
        WindowOnModule::deliver();
        EXPECT_EQ(on.window().component<QProgressBar>(QStringLiteral("ProgressBarLoad"))->value(),
                  step.position);
        // The label shows the clamped position, not the number sent: 140 reads T13 100%.
        EXPECT_EQ(on.window().component<QLabel>(QStringLiteral("LabelLoad"))->text(),
                  QStringLiteral("T13 %1%").arg(step.position));
    }
}

TEST(DeviceProgress, SetsThenAddsItsSteps) {
    WindowOnModule on;
    // Sets 30 and adds 10 twice, which makes 50. Taking the later steps as positions would leave
    // the bar at 10.
    on.postProgress(30, 0);
    on.postProgress(10, 1);
    on.postProgress(10, 1);
    EXPECT_EQ(on.window().component<QProgressBar>(QStringLiteral("ProgressBarLoad"))->value(), 50);
    EXPECT_EQ(on.window().component<QLabel>(QStringLiteral("LabelLoad"))->text(),
              QStringLiteral("T13 50%"));
}

// One flags value and what the play button and the map show after it. The colour depends on the
// value before it too, so the steps cannot be reordered freely.
struct FlagsStep {
    int flags;
    bool selected, enabled;
    // Colour of the working point afterwards.
    platform::TColor colour;
};

TEST(DeviceEvents, FlagsRecolourTheWorkingPointOnlyWhenBitOneChanges) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    auto* play = window.component<controls::TButtonImage>(QStringLiteral("ButtonImagePlay"));
    auto* map = window.component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"));
    auto* flags = on.serial().ValueAs<TZulPacketData>(u"Flags");
    const platform::TColor red = platform::rgbColour(255, 0, 0);
    const platform::TColor grey = platform::rgbColour(128, 128, 128);
    const platform::TColor blue = platform::rgbColour(0, 0, 255);
    // Bit 1 decides. Going from 2 to 0 clears it and gives grey, 0 to 6 sets it and gives red, 6
    // to 2 keeps it set, and 2 to 1 clears it again. The red of the first step is the colour the
    // map already had.
    const std::vector<FlagsStep> steps{
        // The start's -1 has bit 1 set: a first value with it set recolours nothing.
        {2, false, false, red},
        {0, true, true, grey},
        {0, true, true, grey},
        {6, false, false, red},
        // Bit 1 stays set: the colour stays, whatever the map was given meanwhile.
        {2, false, false, blue},
        {1, true, true, grey},
    };
    for (const FlagsStep& step : steps) {
        SCOPED_TRACE(step.flags);
        // Blue marks the step that paints the point by hand before its event. The window itself
        // sets only red or grey in these steps, so blue surviving shows that it did not recolour.
        if (step.colour == blue)
            map->WorkingPoint().SetColor(1, blue);
        // The event is posted with 0 as its value; the window takes the flags from this packet,
        // which must therefore be filled first.
        flags->InitData(step.flags);
        on.post(deFlagsChanged, 0);
        EXPECT_EQ(play->Selected(), step.selected);
        EXPECT_EQ(play->isEnabled(), step.enabled);
        EXPECT_EQ(map->WorkingPoint().Color(), step.colour);
        EXPECT_EQ(window.LastFlags, step.flags);
    }
}

TEST(DeviceEvents, TheSameFlagsTwiceLeaveThePlayButtonAsTheUserLeftIt) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    auto* play = window.component<controls::TButtonImage>(QStringLiteral("ButtonImagePlay"));
    on.serial().ValueAs<TZulPacketData>(u"Flags")->InitData(0);
    on.post(deFlagsChanged, 0);
    // Stands for the user's change. The first event had selected the button, and a second one with
    // unchanged flags must not select it again.
    play->SetSelected(false);
    on.post(deFlagsChanged, 0);
    EXPECT_FALSE(play->Selected());
}

TEST(DeviceEvents, PendingStateShowsTheWarningForBitZeroOnly) {
    struct Case {
        bool shownBefore;
        int value;
        bool shownAfter;
    };
    // From 0 to 3 the warning follows bit 0: 1 and 3 show it, 0 and 2 hide it. The value 4 is
    // tried from both starting states and changes neither, so it is not treated as an even number
    // that hides.
    const Case cases[] = {{true, 0, false}, {false, 1, true}, {true, 2, false},
                          {false, 3, true}, {true, 4, true},  {false, 4, false}};
    WindowOnModule on;
    QWidget* warning = on.window().component(QStringLiteral("LabelSaveWarning"));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shownBefore << " " << c.value);
        warning->setVisible(c.shownBefore);
        on.post(dePendingState, c.value);
        // Asks isHidden because this test does not show the window, and isVisible would be false
        // for a child of an unshown window either way.
        EXPECT_EQ(!warning->isHidden(), c.shownAfter);
    }
}

TEST(DeviceEvents, CylinderCountSelectsItsItem) {
    struct Case {
        qint64 value;
        int index;
        const char* placeholder;
    };
    const Case cases[] = {{1000, -1, "???"}, {5, 2, ""},  {8, 4, ""},
                          {7, 4, ""},        {2, -1, ""}, {-1, -1, "???"}};
    WindowOnModule on;
    auto* combo = on.window().component<QComboBox>(QStringLiteral("ComboBoxNCilindri"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        on.post(deCylinderCount, c.value);
        EXPECT_EQ(combo->currentIndex(), c.index);
        EXPECT_EQ(combo->placeholderText(), QString::fromLatin1(c.placeholder));
    }
    on.post(deCylinderCount, 5);
    EXPECT_EQ(combo->currentText(), QStringLiteral("5"));
}

// Sets the program's default locale for as long as the object lives. That default is shared by the
// whole process, so it is put back for the tests that follow; copying is forbidden because a copy
// would put it back a second time.
class PinnedLocale {
public:
    // The previous default is read in the initializer list, before the body replaces it.
    explicit PinnedLocale(const QLocale& locale) : previous_(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~PinnedLocale() { QLocale::setDefault(previous_); }
    PinnedLocale(const PinnedLocale&) = delete;
    PinnedLocale& operator=(const PinnedLocale&) = delete;

private:
    QLocale previous_;
};

TEST(DeviceEvents, ConfigurationNameShowsTheDateOfATimingModuleOnly) {
    // Declared before the window, so it is in force when the window is built and still there when
    // the window is destroyed. It fixes the order of day, month and year expected below.
    const PinnedLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    WindowOnModule on;
    app::TFormMain& window = on.window();
    on.serial().ConfigurationName = QStringLiteral("Gas");
    on.serial().Identity.DeviceType = 60;
    const qint64 day = device::dayCount(QDate(2024, 3, 5));
    // The event carries only the day; the name comes from the serial data module.
    on.post(deConfigurationName, day);
    EXPECT_EQ(panel(window, 2), QStringLiteral("Gas  (05/03/2024)"));
    EXPECT_EQ(window.ConfigurationDate, day);

    // Type 34 shows the name alone, and the stored date stays although this event brought 0.
    on.serial().Identity.DeviceType = 34;
    on.post(deConfigurationName, 0);
    EXPECT_EQ(panel(window, 2), QStringLiteral("Gas"));
    EXPECT_EQ(window.ConfigurationDate, day);

    // Back to a type that shows dates, but with day 0: no date is added, so not even empty
    // brackets may appear.
    on.serial().Identity.DeviceType = 60;
    on.post(deConfigurationName, 0);
    EXPECT_EQ(panel(window, 2), QStringLiteral("Gas"));
}

TEST(DeviceEvents, OtherCodesShowTheirNumberInAStopBox) {
    WindowOnModule on;
    // Codes the window has no handling of its own for, negative and positive: -233 reads T223
    // -233.
    for (const int code : {-233, -234, 4242}) {
        on.under.dialogs.answerMessage(MessageAnswer::Ok);
        on.post(code, 0);
        // Taking back() of an empty list is undefined, so the test stops here if no box came up.
        // The boxes of earlier passes stay in the list, hence the last one is examined.
        ASSERT_FALSE(on.under.dialogs.shown().empty());
        const auto& box = on.under.dialogs.shown().back();
        EXPECT_EQ(box.text, QStringLiteral("T223 ") + QString::number(code));
        EXPECT_EQ(box.caption, on.window().windowTitle());
        EXPECT_EQ(box.icon, platform::MessageIcon::Stop);
    }
}

}  // namespace
