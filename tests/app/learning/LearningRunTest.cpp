#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "app/main/StatusBarPanels.h"
#include "controls/bound/ZulCheckBox.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "platform/text/FormatSettings.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "scope/chart/ChartSeries.h"
#include "scope/traces/TZulLineSeries.h"
#include "tests/app/PageOnModule.h"

namespace {

using protozul::Operation;

// Status packets of a whole learning and the few after it: ten per state.
constexpr int kTicks = 80;

// A type-60 module whose status packet moves with every poll, as the demo module's does, and
// whose learning may be set to fail.
protozul::Profile learningModule(std::uint8_t subType, bool fails) {
    protozul::Profile profile = moduleProfile(60, subType, {4});
    profile.movingStatus = true;
    profile.learningFails = fails;
    return profile;
}

class LearningRun {
public:
    LearningRun(std::uint8_t subType, bool fails, const char* subPage = "TabOscilloscopio")
        : LearningRun(learningModule(subType, fails), subPage) {}
    explicit LearningRun(protozul::Profile profile, const char* subPage = "TabOscilloscopio")
        : page(std::move(profile), "TabSheet313", "PageControlZul313N", subPage) {}

    app::TFormMain& window() { return page.on.window(); }
    controls::TButtonImage& play() {
        return page.control<controls::TButtonImage>("ButtonImagePlay");
    }
    QString panel() { return window().StatusBarMain().PanelText(3); }
    QString caption(const char* button) {
        return page.control<controls::TButtonImage>(button).Caption();
    }

    // One status poll as its timer fires it; the learning's end timer, armed 100 ms before its
    // shot, is fired at the next poll.
    void tick() {
        if (window().TimerAcq().isActive())
            window().TimerAcqTimer();
        page.on.under.serialTimer->fire();
        WindowOnModule::deliver();
    }

    // The texts panel 3 showed, each once in the order shown, polling until the module is idle.
    std::vector<QString> follow() {
        std::vector<QString> shown{panel()};
        for (int i = 0; i < kTicks; ++i) {
            tick();
            if (shown.back() != panel())
                shown.push_back(panel());
        }
        return shown;
    }

    // Reads of a learned table since the call log was cleared.
    int tableReads() {
        int reads = 0;
        for (const protozul::Call& call : page.on.log().calls()) {
            const bool read = call.operation < Operation::WriteBlock ||
                              call.operation > Operation::WriteByAddress;
            for (const char16_t* table : {u"PeriodoDentiAppresi", u"PeriodoFrontiAppresi"})
                reads += read && call.code == page.on.serial().Value(table)->SerialCode();
        }
        return reads;
    }

    PageOnModule page;
};

struct RunCase {
    std::uint8_t subType;
    bool fails;
};

class LearningRunOnModule : public ::testing::TestWithParam<RunCase> {};

// The user's road: the start button pressed on the shown sub-page, then only the status poll.
TEST_P(LearningRunOnModule, ThePressedButtonFollowsTheModuleToItsWheelOrItsFailure) {
    const RunCase& c = GetParam();
    const platform::ScopedFormatSettings dot({u'.', u','});
    LearningRun run(c.subType, c.fails);
    // The demo engine idles below the advance's start: code 12 offers the learning.
    for (int i = 0; i < 3; ++i)
        run.tick();
    ASSERT_TRUE(run.play().isVisible());
    ASSERT_TRUE(run.play().isEnabled());
    run.page.on.log().clear();
    QTest::mouseClick(&run.play(), Qt::LeftButton);
    ASSERT_TRUE(run.page.on.serial().LearningActive);

    const std::vector<QString> shown = run.follow();
    const std::vector<QString> expected =
        c.fails ? std::vector<QString>{u""_qs, u"Acq. on"_qs, u"Working"_qs, u"Failed"_qs}
                : std::vector<QString>{u""_qs, u"Acq. on"_qs, u"Working"_qs, u""_qs};
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(run.page.on.serial().LearningActive);
    EXPECT_FALSE(run.window().TimerAcq().isActive());
    EXPECT_TRUE(run.play().isEnabled());
    EXPECT_TRUE(run.play().Selected());
    if (c.fails) {
        EXPECT_EQ(run.tableReads(), 0);
        return;
    }
    EXPECT_EQ(run.tableReads(), 2);
    const scope::ChartSeries& wave = run.window().LineSeriesList.front()->Series;
    ASSERT_EQ(wave.Count(), 481);
    EXPECT_DOUBLE_EQ(wave.X(wave.Count() - 1), 244);
    EXPECT_EQ(run.page.control<controls::TNumericEdit>("EditResolution").text(), u"240");
    EXPECT_EQ(run.window().CursorX1, 60);
    EXPECT_EQ(run.window().CursorX2, 180);
    EXPECT_EQ(run.caption("ButtonCursorX1"), u"60");
    EXPECT_EQ(run.caption("ButtonCursorX2"), u"180");
    EXPECT_EQ(run.caption("ButtonCursorDeltaX"), u"120");
}

INSTANTIATE_TEST_SUITE_P(Modules, LearningRunOnModule,
                         ::testing::Values(RunCase{1, false}, RunCase{6, false}, RunCase{1, true},
                                           RunCase{6, true}),
                         [](const auto& info) {
                             return "Type60_" + std::to_string(info.param.subType) +
                                    (info.param.fails ? "_Failing" : "_Learning");
                         });

struct SweepPress {
    const char* phase;
    int pollsBefore;  // polls of the demo sweep before the press
    bool afterAWave;  // a first press has just drawn its wave
    bool learns;      // ends in the learned wave; otherwise in "Failed"
};

// Presses at every phase of the demo module's sweep, on the button while it is offered and on
// the menu otherwise: each ends in the learned wave or in "Failed", with no box, and the start
// is offered again, never while the module learns or advances.
TEST(LearningRun, EveryPressOverTheDemoSweepEndsInTheWaveOrFailedAndIsOfferedAgain) {
    const SweepPress rows[] = {
        {"low rpm", 4, false, true},
        {"low rpm, the advance comes on while learning", 12, false, true},
        {"rising, advance active", 30, false, false},
        {"top speed", 60, false, false},
        {"falling, advance active", 100, false, false},
        {"low rpm after the fall", 110, false, true},
        {"at the wave, the store refused", 4, true, false},
    };
    for (const SweepPress& row : rows) {
        SCOPED_TRACE(row.phase);
        const platform::ScopedFormatSettings dot({u'.', u','});
        LearningRun run(protozul::defaultProfile());
        app::TFormMain& window = run.window();
        TSerialDataModule& serial = run.page.on.serial();
        const auto press = [&] {
            if (run.play().isEnabled())
                QTest::mouseClick(&run.play(), Qt::LeftButton);
            else
                window.action(QStringLiteral("MenuAcquisisci"))->trigger();
        };
        const auto learning = [&] { return serial.LearningActive || window.TimerAcq().isActive(); };
        const auto follow = [&] {
            std::vector<QString> shown{run.panel()};
            for (int i = 0; i < kTicks && learning(); ++i) {
                run.tick();
                if (shown.back() != run.panel())
                    shown.push_back(run.panel());
            }
            return shown;
        };
        for (int i = 0; i < row.pollsBefore; ++i)
            run.tick();
        if (row.afterAWave) {
            press();
            follow();
            ASSERT_EQ(run.tableReads(), 2);
        }
        run.page.on.log().clear();
        press();
        const std::vector<QString> shown = follow();
        ASSERT_FALSE(learning());
        if (row.learns) {
            EXPECT_EQ(shown, (std::vector<QString>{u""_qs, u"Acq. on"_qs, u"Working"_qs, u""_qs}));
            EXPECT_EQ(run.tableReads(), 2);
            EXPECT_EQ(window.LineSeriesList.front()->Series.Count(), 481);
        } else {
            EXPECT_EQ(run.panel(), u"Failed"_qs);
            EXPECT_EQ(run.tableReads(), 0);
            EXPECT_EQ(writesIn(run.page.on.log()), 0u) << "nothing asked of the module";
        }

        auto* flags = serial.ValueAs<TZulPacketData>(u"Flags");
        auto* command = serial.ValueAs<TZulNumber>(u"ImpostaApprendimento");
        int offered = 0;
        for (int i = 0; i < 2 * kTicks && offered == 0; ++i) {
            if (run.play().isEnabled()) {
                ++offered;
                EXPECT_EQ(flags->GetInt() & 0x02, 0) << "offered while advancing";
                command->ForceReload();
                EXPECT_EQ(command->GetInt() & 0x80, 0) << "offered while learning";
            }
            run.tick();
        }
        EXPECT_NE(offered, 0) << "the start is never offered again";
    }
}

// On the configuration sub-page, with the map drawn as a picture and the advance not by map, the
// red label is the step of each status packet, while a learning moves the high nibble too.
TEST(LearningRun, TheRedStepLabelFollowsTheLowNibbleOfEveryPacket) {
    LearningRun run(1, false, "TabSheetConf313N");
    app::TFormMain& window = run.window();
    ASSERT_FALSE(
        window.component<controls::TZulCheckBox>(QStringLiteral("AnticipoConMappa"))->Checked());
    window.component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"))
        ->SetGridStyle(controls::gsImage);
    window.action(QStringLiteral("MenuAcquisisci"))->trigger();
    ASSERT_TRUE(run.page.on.serial().LearningActive);
    const char* const labels[] = {"Label6Gradi", "Label9Gradi", "Label12Gradi", "Label15Gradi"};
    auto* status = run.page.on.serial().ValueAs<TZulPacketData>(u"StatoSwitch");
    std::vector<int> nibbles;
    for (int i = 0; i < 2 * kTicks / 4; ++i) {
        run.tick();
        const int state = status->GetInt();
        nibbles.push_back(state >> 4);
        std::vector<const char*> red;
        for (const char* label : labels) {
            if (window.component(QString::fromLatin1(label))
                    ->palette()
                    .color(QPalette::WindowText) == QColor(255, 0, 0))
                red.push_back(label);
        }
        ASSERT_EQ(red, std::vector<const char*>{labels[state & 0x0F]}) << "status " << state;
    }
    EXPECT_NE(std::count(nibbles.begin(), nibbles.end(), 2), 0) << "no learning was under way";
}

}  // namespace
