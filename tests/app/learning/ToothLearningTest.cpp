/*
 * Checks how the main window starts, follows, ends and stores a tooth learning, and how it draws
 * the wheel that was learned. LearningModule connects a window to a simulated module, so its tests
 * act on the window and then read the call log, the chart and the controls. Tests that need no
 * module traffic create a bare window and pass status bytes straight to LearningStatus. A learning
 * runs from ButtonImagePlayClick through LearningStatus to TimerAcqTimer, with the LearningActive
 * flag of the serial data carrying its state between them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "app/main/StatusBarPanels.h"
#include "controls/bound/ZulCheckBox.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/values/TZulSerialData.h"
#include "platform/text/FormatSettings.h"
#include "scope/chart/ScopeChart.h"
#include "scope/traces/TZulLineSeries.h"
#include "tests/app/WindowOnModule.h"

namespace {

using Axis = scope::ScopeChart::Axis;
using protozul::Operation;

// The start's request must appear in the call log under this code.
constexpr int kLearningCode = 51;

// A connected type-60 module whose engine speed, learning command and tables are set up first;
// its status packet is decoded once and the call log starts empty.
class LearningModule {
public:
    struct Setup {
        std::uint8_t subType = 1;
        std::int32_t rpmPeriod = 0;
        std::int32_t command = 0;
        std::vector<std::int32_t> periods;
        std::vector<std::int32_t> edges;
        bool wheelEdgeReference = false;
    };

    // The order matters: the connection must be complete before the serial timer fires, and the
    // log is cleared last, so that writes() and firstCall() see only what a test itself causes.
    explicit LearningModule(const Setup& setup) : on(profile(setup)) {
        window().ActionConnectExecute(window().action(QStringLiteral("ActionConnect")));
        WindowOnModule::deliver();
        EXPECT_TRUE(on.serial().Identity.DeviceOnline);
        on.under.serialTimer->fire();
        WindowOnModule::deliver();
        on.log().clear();
    }

    app::TFormMain& window() { return on.window(); }
    int codeOf(const char16_t* name) { return on.serial().Value(name)->SerialCode(); }
    // Only names of components that exist with type T may be passed, because the reference is
    // formed whatever the check reports.
    template <class T = QWidget>
    T& control(const char* name) {
        T* found = window().component<T>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    controls::TButtonImage& play() { return control<controls::TButtonImage>("ButtonImagePlay"); }
    const scope::ChartSeries& wave() { return window().LineSeriesList.front()->Series; }
    QString caption(const char* button) {
        return control<controls::TButtonImage>(button).Caption();
    }
    QString panel() { return window().StatusBarMain().PanelText(3); }
    // The codes written, in order, with the values written.
    std::vector<std::pair<int, std::int32_t>> writes() {
        // Only single and element writes count here, while block writes are left out. A call
        // without values is listed with 0, otherwise its last value stands for it.
        std::vector<std::pair<int, std::int32_t>> written;
        for (const protozul::Call& call : on.log().calls()) {
            if (call.operation == Operation::WriteSingle ||
                call.operation == Operation::WriteElement)
                written.emplace_back(call.code, call.values.empty() ? 0 : call.values.back());
        }
        return written;
    }
    // Where in the log the first call of `code` stands; -1 for none.
    int firstCall(int code, bool write) {
        // The index is a position in time, so two results can be compared to tell which call came
        // first. The write test spans a range of enumerators and therefore depends on the order in
        // which Operation declares them. It covers more than the two kinds that writes() lists.
        const auto& calls = on.log().calls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const bool isWrite = calls[i].operation >= Operation::WriteBlock &&
                                 calls[i].operation <= Operation::WriteByAddress;
            if (calls[i].code == code && isWrite == write)
                return int(i);
        }
        return -1;
    }

    WindowOnModule on;

private:
    // Static because it runs in the constructor's initializer list, before `on` exists. A result
    // that converts to true counts as a failed set-up.
    static protozul::Profile profile(const Setup& setup) {
        protozul::Profile p = moduleProfile(60, setup.subType, {4});
        const std::int32_t rpm[] = {setup.rpmPeriod};
        EXPECT_FALSE(protozul::setEntryValues(p, "GiriAttuali", rpm));
        const std::int32_t command[] = {setup.command};
        EXPECT_FALSE(protozul::setEntryValues(p, "ImpostaApprendimento", command));
        // The edges are used only together with periods; a set-up without periods keeps the tables
        // moduleProfile() supplies.
        if (!setup.periods.empty()) {
            EXPECT_FALSE(protozul::setEntryValues(p, "PeriodoDentiAppresi", setup.periods));
            EXPECT_FALSE(protozul::setEntryValues(p, "PeriodoFrontiAppresi", setup.edges));
        }
        const std::int32_t reference[] = {setup.wheelEdgeReference ? 0x20 : 0};
        EXPECT_FALSE(protozul::setEntryValues(p, "FronteRifFonicaSalita", reference));
        return p;
    }
};

// The demo wheel: 119 teeth of 2 ms and a 6 ms gap tooth, in 4 µs counts.
LearningModule::Setup demoWheel() {
    // In counts the turn is 119 * 500 + 1500 = 61000, which at 4 µs makes the 244 ms that the
    // drawing test expects. The gap tooth is set before the edges are derived, so its edge comes
    // at 750 and not at 250.
    LearningModule::Setup setup;
    setup.periods.assign(120, 500);
    setup.periods.back() = 1500;
    for (const std::int32_t period : setup.periods)
        setup.edges.push_back(period / 2);
    return setup;
}

TEST(ToothLearning, TheStartWritesTheRequestAndStoresEarlyOnlyWithoutTheHighVariant) {
    // Each request written carries 0x80. A turning engine adds 0x20 and a bit already in the
    // command stays, so 0x01 with the engine turning gives 0x80 + 0x20 + 0x01 = 0xA1. A command
    // that already holds 0x80 blocks the start.
    const struct {
        std::uint8_t subType;
        std::int32_t rpmPeriod;
        std::int32_t command;
        bool storeEnabled;
        std::int32_t written;  // -1: nothing is written
        bool earlyStore;
    } rows[] = {
        {1, 0, 0, true, 0x80, true},        // the engine stands
        {1, 4667, 0x01, true, 0xA1, true},  // the engine turns
        {1, 4667, 0x80, true, -1, false},   // the module still learns
        {1, 4667, 0, false, -1, false},     // storing is not possible
        {6, 4667, 0, true, 0xA0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.subType) << " " << row.rpmPeriod << " "
                                        << row.command << " " << row.storeEnabled);
        LearningModule::Setup setup;
        setup.subType = row.subType;
        setup.rpmPeriod = row.rpmPeriod;
        setup.command = row.command;
        LearningModule module(setup);
        // Sub-type 6 must really be recognised as the high variant, or the row would test the
        // wrong branch.
        ASSERT_EQ(module.on.serial().Identity.FamilyHighVariant, row.subType == 6);
        // Set after connecting, so that the click meets the row's state whatever the connection
        // left behind.
        module.control("ButtonSaveInMemory").setEnabled(row.storeEnabled);
        module.window().ButtonImagePlayClick(nullptr);
        std::vector<std::pair<int, std::int32_t>> expected;
        if (row.written >= 0)
            expected.emplace_back(kLearningCode, row.written);
        const auto writes = module.writes();
        // Stops the row here when too little was written, as the next check builds an iterator
        // that far into the list.
        ASSERT_GE(writes.size(), expected.size());
        EXPECT_EQ(std::vector(writes.begin(), writes.begin() + std::ptrdiff_t(expected.size())),
                  expected);
        // Whatever follows the request is compared by code and order only, not by value. In rows
        // without an early store a single extra write fails the check.
        std::vector<int> rest;
        for (std::size_t i = expected.size(); i < writes.size(); ++i)
            rest.push_back(writes[i].first);
        const std::vector<int> store{module.codeOf(u"VettorePC"),
                                     module.codeOf(u"CopiaConfigurazione")};
        EXPECT_EQ(rest, row.earlyStore ? store : std::vector<int>());
        EXPECT_EQ(module.on.serial().LearningActive, row.written >= 0);
        // While the module learns, the play button is disabled and unselected, so a second start
        // cannot be clicked.
        if (row.written >= 0) {
            EXPECT_FALSE(module.play().isEnabled());
            EXPECT_FALSE(module.play().Selected());
        }
    }
}

TEST(ToothLearning, TheEndReadsTheTablesAndThenStoresOnlyWithTheHighVariant) {
    for (const std::uint8_t subType : {1, 6}) {
        SCOPED_TRACE(int(subType));
        LearningModule::Setup setup = demoWheel();
        setup.subType = subType;
        LearningModule module(setup);
        // The click makes LearningActive true, without which the status 0x50 would be ignored.
        module.window().ButtonImagePlayClick(nullptr);
        // With sub-type 1 the start has already stored the configuration. Without this clear that
        // early store would be found below, where -1 is expected.
        module.on.log().clear();
        module.window().LearningStatus(0x50);
        EXPECT_TRUE(module.window().TimerAcq().isActive());
        // The slot is called directly instead of waiting for the timer. It must also stop the
        // timer, or the end would be handled again.
        module.window().TimerAcqTimer();
        EXPECT_FALSE(module.window().TimerAcq().isActive());
        EXPECT_FALSE(module.on.serial().LearningActive);
        EXPECT_TRUE(module.play().isEnabled());
        EXPECT_TRUE(module.play().Selected());
        for (const char16_t* table :
             {u"RisoluzioneTimer", u"PeriodoDentiAppresi", u"PeriodoFrontiAppresi"})
            EXPECT_GE(module.firstCall(module.codeOf(table), false), 0);
        // The edge table was found at index 0 or later above, so a larger index proves both that
        // the store happened and that it came after the read.
        const int store = module.firstCall(module.codeOf(u"CopiaConfigurazione"), true);
        if (subType == 6)
            EXPECT_GT(store, module.firstCall(module.codeOf(u"PeriodoFrontiAppresi"), false));
        else
            EXPECT_EQ(store, -1);
        // 120 teeth with four points each make 480, and this edge reference adds one point.
        EXPECT_EQ(module.wave().Count(), 481);
    }
}

TEST(ToothLearning, TheStatusByteFollowsTheLearningOnlyWhileItIsFollowed) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    auto* play = window.component<controls::TButtonImage>(QStringLiteral("ButtonImagePlay"));
    // The high half of the status selects the reaction: 0x21, 0x32 and 0x43 differ in their low
    // half as well, yet all show "Working". The state 0x50 starts the timer but leaves the
    // learning followed, as the timer's slot ends it.
    const struct {
        bool following;
        int status;
        const char* panel;
        bool timerRuns;
        bool stillFollowing;
    } rows[] = {
        {true, 0x10, "Acq. on", false, true},  {true, 0x21, "Working", false, true},
        {true, 0x32, "Working", false, true},  {true, 0x43, "Working", false, true},
        {true, 0x70, "Working", false, true},  {true, 0x50, "", true, true},
        {true, 0x60, "Failed", false, false},  {false, 0x10, "Failed", false, false},
        {false, 0x50, "Failed", false, false},
    };
    // The timer, button and flag are reset for each row, but the panel text is not. The last two
    // rows therefore expect the "Failed" left by 0x60, which shows that an unfollowed status
    // leaves the text alone.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        window.TimerAcq().stop();
        play->setEnabled(false);
        play->SetSelected(false);
        under.serial->LearningActive = row.following;
        window.LearningStatus(row.status);
        EXPECT_EQ(window.StatusBarMain().PanelText(3), QString::fromLatin1(row.panel));
        EXPECT_EQ(window.TimerAcq().isActive(), row.timerRuns);
        EXPECT_EQ(under.serial->LearningActive, row.stillFollowing);
        // Only a failure during a followed learning gives the play button back at once; after 0x50
        // it stays disabled until the timer's slot has run.
        const bool failed = row.following && row.status == 0x60;
        EXPECT_EQ(play->isEnabled(), failed);
        EXPECT_EQ(play->Selected(), failed);
    }
}

TEST(ToothLearning, FourDecodesOfTheLastStateStartTheEndTimerOnce) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    under.serial->LearningActive = true;
    window.LearningStatus(0x50);
    const int first = window.TimerAcq().remainingTime();
    // Keeps the threshold first - 2 above zero, so that it can be reached while the timer still
    // has time to run.
    ASSERT_GT(first, 2);
    // Wait for the deadline to come a little nearer, so that a restart would push it back.
    QElapsedTimer waited;
    waited.start();
    // No events are processed in this loop, so the timer cannot fire meanwhile. The limit of one
    // second ends the wait if the remaining time does not fall.
    while (window.TimerAcq().remainingTime() > first - 2 && waited.elapsed() < 1000) {
    }
    for (int call = 0; call < 3; ++call)
        window.LearningStatus(0x50);
    // Needed beside the next check, because a stopped timer reports -1 as its remaining time and
    // would pass it.
    EXPECT_TRUE(window.TimerAcq().isActive());
    EXPECT_LE(window.TimerAcq().remainingTime(), first - 2);
}

TEST(ToothLearning, TheStepLabelMarksTheSwitchOnlyOnAnImageMapWithoutMapAdvance) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    const char* const labels[] = {"Label6Gradi", "Label9Gradi", "Label12Gradi", "Label15Gradi"};
    // Collects the indexes of the labels painted in exactly this red, so a mark left on an earlier
    // step shows up as an extra entry.
    const auto red = [&window, &labels] {
        std::vector<int> marked;
        for (int i = 0; i < 4; ++i) {
            if (window.component(QString::fromLatin1(labels[i]))
                    ->palette()
                    .color(QPalette::WindowText) == QColor(255, 0, 0))
                marked.push_back(i);
        }
        return marked;
    };
    auto* map = window.component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"));
    auto* byMap = window.component<controls::TZulCheckBox>(QStringLiteral("AnticipoConMappa"));
    // The low half of the status is the step: 0x12 marks index 2, and 0x17 has no label and clears
    // the mark. The rows run on one window, so going from 0x13 to 0x10 also proves that the old
    // mark is removed.
    const struct {
        bool image;
        bool advanceByMap;
        int status;
        std::vector<int> marked;
    } rows[] = {
        {true, false, 0x12, {2}}, {true, false, 0x13, {3}}, {true, false, 0x13, {3}},
        {true, false, 0x10, {0}}, {true, false, 0x17, {}},  {true, true, 0x11, {}},
        {false, false, 0x12, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        // Both conditions are set before the status arrives, as the labels are read right after
        // that call.
        map->SetGridStyle(row.image ? controls::gsImage : controls::gsNone);
        byMap->setChecked(row.advanceByMap);
        window.LearningStatus(row.status);
        EXPECT_EQ(red(), row.marked);
    }
}

TEST(ToothLearning, TheLearnedWheelIsDrawnWithItsWindowAndCursorsAfterConnecting) {
    // Fixes the decimal and thousands separators, so that the texts compared below do not depend
    // on the machine's locale.
    const platform::ScopedFormatSettings dot({u'.', u','});
    for (const bool high : {false, true}) {
        SCOPED_TRACE(high);
        LearningModule::Setup setup = demoWheel();
        setup.wheelEdgeReference = high;
        LearningModule module(setup);
        const scope::ChartSeries& wave = module.wave();
        // The edge reference decides the level the wave starts at and whether it has the
        // additional point. The times are the same for both.
        ASSERT_EQ(wave.Count(), high ? 480 : 481);
        EXPECT_EQ(wave.Y(0), high ? 1 : 0);
        EXPECT_DOUBLE_EQ(wave.X(wave.Count() - 1), 244);
        // The first tooth lasts 500 counts, 2 ms, and its edge comes after 250 counts, 1 ms.
        EXPECT_DOUBLE_EQ(wave.X(3), 2);
        EXPECT_DOUBLE_EQ(wave.X(1), 1);
        EXPECT_EQ(module.control<controls::TNumericEdit>("EditResolution").text(), u"240");
        // The turn of 244 ms gets a window of 240, which agrees with rounding to the nearest ten.
        // The cursors stand at a quarter and three quarters of it, 60 and 180, and their distance
        // is 120.
        EXPECT_DOUBLE_EQ(module.window().ChartDrt().Maximum(Axis::Bottom), 240);
        EXPECT_EQ(module.window().CursorX1, 60);
        EXPECT_EQ(module.window().CursorX2, 180);
        EXPECT_EQ(module.caption("ButtonCursorX1"), u"60");
        EXPECT_EQ(module.caption("ButtonCursorX2"), u"180");
        EXPECT_EQ(module.caption("ButtonCursorDeltaX"), u"120");
    }
}

TEST(ToothLearning, AWheelOf725MillisecondsGetsA730Window) {
    LearningModule::Setup setup;
    // 181325 counts of 4 µs over three teeth.
    setup.periods.assign(120, 0);
    // With all edges at zero, the window width can only come from the sum of the periods.
    setup.edges.assign(120, 0);
    setup.periods[0] = 60000;
    setup.periods[1] = 60000;
    setup.periods[2] = 61325;
    LearningModule module(setup);
    // 181325 counts are 725.3 ms, shown in a window of 730. A quarter is 182.5 and three quarters
    // are 547.5, which become 180 and 550 on a grid of ten; the saved positions must match the
    // cursors.
    EXPECT_DOUBLE_EQ(module.window().ChartDrt().Maximum(Axis::Bottom), 730);
    EXPECT_EQ(module.window().CursorX1, 180);
    EXPECT_EQ(module.window().CursorX2, 550);
    EXPECT_EQ(module.window().SavedX1, 180);
    EXPECT_EQ(module.window().SavedX2, 550);
}

TEST(ToothLearning, AFailedTableReadIsReportedAndLeavesTheAxisAndCursors) {
    for (const auto& [table, message] :
         {std::pair{50, "Error reading data from Front Vector (##02) !!!"},
          std::pair{49, "Error reading data from Period Vector (##01) !!!"}}) {
        SCOPED_TRACE(table);
        LearningModule module(demoWheel());
        app::TFormMain& window = module.window();
        // These values differ from the 240, 60 and 180 that drawing the demo wheel would set, so a
        // partial redraw cannot go unnoticed.
        window.ChartDrt().SetRange(Axis::Bottom, 0, 100);
        window.CursorX1 = 10;
        window.CursorX2 = 20;
        // The fault is set only after the module has connected, so it hits the read at the end of
        // the learning and not the one made while connecting.
        module.on.module().faults().failCode(table, protozul::Direction::Read);
        module.on.under.dialogs.answerMessage(platform::MessageAnswer::Ok);
        module.on.serial().LearningActive = true;
        window.TimerAcqTimer();
        module.on.under.dialogs.clearScript();
        const auto& shown = module.on.under.dialogs.shown();
        // Guards the calls of back() below, which need at least one message.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, QString::fromLatin1(message));
        EXPECT_EQ(shown.back().caption, QCoreApplication::applicationName());
        EXPECT_EQ(shown.back().icon, platform::MessageIcon::Stop);
        EXPECT_DOUBLE_EQ(window.ChartDrt().Maximum(Axis::Bottom), 100);
        EXPECT_EQ(window.CursorX1, 10);
        EXPECT_EQ(window.CursorX2, 20);
    }
}

}  // namespace
