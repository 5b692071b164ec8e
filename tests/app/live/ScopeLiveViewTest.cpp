/*
 * Runs the oscilloscope window against the demo module on a clock moved by hand, and checks what a
 * run draws, records and saves. The fixture connects the main window and opens the scope before
 * each test body. A test then presses Run, calls tick() once per status poll, and reads the
 * window's series, the recorder's state and the scripted dialogs; tests about saving also read the
 * file back. Run needs an open link, and a dialog's answer has to be scripted before the click
 * that asks for it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "controls/painted/buttons/ButtonImage.h"
#include "device/values/TZulPacketData.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"
#include "tests/app/WindowOnModule.h"
#include "tests/app/live/ChartPixels.h"

namespace {

using scope::ScopeChart;
using scope::TFormGraficoScope;
using namespace std::chrono_literals;

// The oscilloscope window opened by Ctrl+O over the main window connected to the demo module.
class ScopeLiveView : public ::testing::Test {
protected:
    // The link comes up before the scope is opened. A constructor cannot hold ASSERT_ macros,
    // because they return from the function, so the first test checks that link and window are
    // really there.
    ScopeLiveView() : on(protozul::defaultProfile()) {
        main().show();
        main().ActionConnectExecute(main().action(QStringLiteral("ActionConnect")));
        WindowOnModule::deliver();
        scope = open();
    }

    app::TFormMain& main() { return on.window(); }
    scope::AcquisitionRecorder& recorder() { return *on.under.recorder; }
    testing_support::ScriptedDialogs& dialogs() { return on.under.dialogs; }
    TFormGraficoScope* open() {
        main().action(QStringLiteral("ActionScope"))->trigger();
        WindowOnModule::deliver();
        return main().ScopeForm.get();
    }
    // One button does both: a call stops a running window and starts a stopped one if the link is
    // open. Two calls during a run therefore give a new run.
    void runStop() { scope->ButtonRunStop->click(); }
    // The clock moves before the timer fires, so the sample carries the new time: the first tick
    // of a run gives a point at 0.1 s, not at 0.
    void tick(std::chrono::milliseconds step = 100ms) {
        on.under.clock.advance(step);
        on.under.serialTimer->fire();
        WindowOnModule::deliver();
    }
    TZulPacketData& packet(const char16_t* name) {
        return *on.serial().ValueAs<TZulPacketData>(name);
    }
    // An unknown key fails the test and falls back to the first trace, since a function returning
    // a reference cannot use ASSERT_ and must still return something. The trace list must not be
    // empty.
    const scope::TZulLineSeries& trace(const char* key) {
        for (const auto& trace : scope->TraceList()) {
            if (trace->KeyName == QLatin1String(key))
                return *trace;
        }
        ADD_FAILURE() << "no trace " << key;
        return *scope->TraceList().front();
    }
    static double lastY(const scope::TZulLineSeries& trace) {
        return trace.Series.Y(trace.Series.Count() - 1);
    }

    WindowOnModule on;
    TFormGraficoScope* scope = nullptr;
};

TEST_F(ScopeLiveView, RunRecordsAndEachPollAddsOnePointPerTraceAsTheChannelReadsIt) {
    ASSERT_TRUE(on.serial().LinkIsOpen());
    ASSERT_NE(scope, nullptr);
    // A flag's factor must not scale it: it is drawn as 0 or 1 whatever it says.
    scope->Settings().WriteGraphFactor(QStringLiteral("P008"), 5.0f);
    ASSERT_TRUE(scope->Settings().SaveEncryptedIni());

    runStop();
    EXPECT_TRUE(recorder().IsRecording()) << "recording when the click returns";
    EXPECT_TRUE(scope->Running());
    EXPECT_TRUE(scope->ChartDrt->Live()) << "the traces are drawn aliased while they scroll";
    EXPECT_EQ(scope->ButtonRunStop->Caption(), QStringLiteral("T139"));
    for (const char* locked : {"ButtonSaveFile", "ButtonPrint", "ButtonEsporta", "ButtonEsci"})
        EXPECT_FALSE(scope->component(QString::fromLatin1(locked))->isEnabled()) << locked;
    // P004 is hidden by default; the phase shifts have no trace.
    ASSERT_EQ(scope->TraceList().size(), 8u);

    // A mask of 0 means a number divided by the factor; another mask picks one bit of Flags and
    // leaves the factor out. Six of the eight traces are checked by value, the other two only by
    // their point count.
    const struct {
        const char* key;
        const char16_t* source;
        std::uint32_t mask;
        double factor;
    } channels[] = {{"P001", u"GiriAttuali", 0, 1000}, {"P002", u"AnticipoAttuale", 0, 1},
                    {"P003", u"TPSReal", 0, 1},        {"P007", u"Flags", 2, 1},
                    {"P008", u"Flags", 4, 1},          {"P011", u"Flags", 128, 1}};
    for (int poll = 1; poll <= 20; ++poll) {
        tick();
        SCOPED_TRACE(poll);
        for (const auto& trace : scope->TraceList())
            EXPECT_EQ(trace->Series.Count(), poll) << trace->KeyName.toStdString();
        for (const auto& row : channels) {
            // A precision of 0, or of 1 and more, is read as an integer, a finer one such as 0.1
            // as a double. With the factor 1000, a reading of 3500 on P001 is expected at 3.5.
            TZulPacketData& source = packet(row.source);
            double expected = 0;
            if (row.mask != 0)
                expected = (std::uint32_t(source.GetInt()) & row.mask) ? 1 : 0;
            else if (source.Precision() == 0 || source.Precision() >= 1)
                expected = source.GetInt() / row.factor;
            else
                expected = source.GetDouble() / row.factor;
            EXPECT_DOUBLE_EQ(lastY(trace(row.key)), expected) << row.key;
        }
        EXPECT_DOUBLE_EQ(trace("P001").Series.X(poll - 1), poll * 0.1);
    }
    EXPECT_EQ(scope->ChartDrt->Minimum(ScopeChart::Axis::Bottom), 0) << "no scroll before 30 s";
    // The 20 polls took 2 s, so this step of 29.2 s lands on 31.2 s. The 30 s window must then
    // start at 31.2 - 30 = 1.2.
    tick(31200ms - 2000ms);
    EXPECT_DOUBLE_EQ(scope->ChartDrt->Minimum(ScopeChart::Axis::Bottom), 1.2);
    EXPECT_DOUBLE_EQ(scope->ChartDrt->Maximum(ScopeChart::Axis::Bottom), 31.2);
    runStop();
    EXPECT_FALSE(scope->ChartDrt->Live()) << "a stopped chart draws its traces smooth";
}

TEST_F(ScopeLiveView, TheAutomaticRangeTakesTheNearestIntegerAboveAndStaysWithoutNewExtremes) {
    runStop();
    double lastHighest = 0;
    double lastShown = 0;
    int steadyPolls = 0;
    for (int poll = 1; poll <= 60; ++poll) {
        // Triggered before the tick, so the bar arrives with the sample of poll 10 and is looked
        // at from poll 11 on.
        if (poll == 10)
            scope->findChild<QAction*>(QStringLiteral("ActionAddMarker"))->trigger();
        tick();
        SCOPED_TRACE(poll);
        double highest = -1e9;
        double lowest = 1e9;
        for (const auto& trace : scope->TraceList()) {
            highest = std::max(highest, trace->Series.MaxY());
            lowest = std::min(lowest, trace->Series.MinY());
        }
        const double shown = scope->ChartDrt->Maximum(ScopeChart::Axis::Left);
        // nearbyint rounds halves to the even number: a lowest of 0 gives -0.5 and so 0, one of
        // -0.3 gives -0.8 and so -1. At the top, 3.2 and 3 both give 4, while 4 gives 4.5 and
        // stays at 4.
        EXPECT_EQ(scope->ChartDrt->Minimum(ScopeChart::Axis::Left), std::nearbyint(lowest - 0.5));
        // Counts the polls in a row without a new maximum. From the second one on, the top must
        // equal the one shown before, so the axis does not creep under a steady signal.
        steadyPolls = highest <= lastHighest ? steadyPolls + 1 : 0;
        // The marker's bars reach the top but never count in it: they would hold it up.
        EXPECT_EQ(shown, std::nearbyint(highest + 0.5));
        if (poll > 10) {
            EXPECT_EQ(scope->SeriesMarkersPos->Y(0), shown) << "the bar drawn to the top";
        }
        if (steadyPolls >= 2) {
            EXPECT_EQ(shown, lastShown);
        }
        lastHighest = highest;
        lastShown = shown;
    }
}

// The key is pressed between the polls at 0.2 and 0.3 s, so the mark belongs to the third. The
// same press is followed through the pending flag, the drawn bars and the saved file.
TEST_F(ScopeLiveView, F12MarksTheNextSampleAndDrawsABarAtItsTime) {
    runStop();
    tick();
    tick();
    QAction* marker = scope->findChild<QAction*>(QStringLiteral("ActionAddMarker"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(marker->shortcutContext(), Qt::WindowShortcut);
    marker->trigger();
    EXPECT_TRUE(recorder().IsMarkerPending());
    tick();
    ASSERT_EQ(scope->MarkerTimes().size(), 1u);
    EXPECT_DOUBLE_EQ(scope->MarkerTimes()[0], 0.3);
    ASSERT_EQ(scope->SeriesMarkersPos->Count(), 1);
    EXPECT_DOUBLE_EQ(scope->SeriesMarkersPos->X(0), 0.3);
    EXPECT_EQ(scope->SeriesMarkersPos->Y(0), scope->MarkerTop);
    EXPECT_EQ(scope->SeriesMarkersNeg->Y(0), scope->MarkerBottom);
    tick();
    EXPECT_EQ(scope->SeriesMarkersPos->Count(), 1) << "one bar per press";

    runStop();
    EXPECT_FALSE(recorder().IsRecording());
    EXPECT_TRUE(dialogs().shown().empty()) << "Stop ends the recording without a dialog";
    EXPECT_TRUE(scope->ButtonSaveFile->isEnabled());
    const QString path = on.under.dataFolder() + QStringLiteral("Acquisitions/marked.mlx");
    dialogs().answerSaveFile(path);
    scope->ButtonSaveFile->click();
    const scope::AcquisitionReadResult read = scope::ReadAcquisitionFile(path);
    ASSERT_TRUE(read) << read.reason;
    int markers = 0;
    std::size_t markedSample = 0;
    // Goes through all samples, so a mark written twice would be counted twice. Samples count from
    // 0, which makes the third poll sample 2.
    for (std::size_t sample = 0; sample < read.model.sampleCount(); ++sample) {
        for (const scope::AcquisitionEntry& entry : read.model.entriesOf(sample)) {
            if (entry.isMarker()) {
                ++markers;
                markedSample = sample;
            }
        }
    }
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(markedSample, 2u) << "the sample of the poll after the press";
}

// The marker bars' light green, in the column where a bar at `seconds` is drawn.
int greenPixelsAt(ScopeChart& chart, double seconds) {
    return chart_pixels::inBarColumn(chart, seconds, QColor(0x90, 0xEE, 0x90));
}

TEST_F(ScopeLiveView, ANewRunLeavesNoBarOfTheMarkersBefore) {
    runStop();
    scope->findChild<QAction*>(QStringLiteral("ActionAddMarker"))->trigger();
    tick();
    ASSERT_EQ(scope->SeriesMarkersPos->Count(), 1);
    const double marked = scope->MarkerTimes().at(0);
    // Green must be found here first; only then does a count of 0 after the new run prove that the
    // bar has left the picture as well as the series.
    ASSERT_GT(greenPixelsAt(*scope->ChartDrt, marked), 0) << "the probe sees a bar";
    runStop();
    runStop();
    ASSERT_TRUE(scope->Running());
    EXPECT_EQ(scope->SeriesMarkersPos->Count(), 0);
    EXPECT_EQ(scope->SeriesMarkersNeg->Count(), 0);
    EXPECT_FALSE(scope->MarkersMarker->Active());
    EXPECT_EQ(greenPixelsAt(*scope->ChartDrt, marked), 0);
}

// Window and recorder each have their own running state, and the window switches the recording by
// a toggle. It must look at the recorder first: a blind toggle on Run would end the recording
// started here, and one on Stop would start another.
TEST_F(ScopeLiveView, RunWhileRecordingKeepsTheRecordingAndStopWhileIdleSendsNoToggle) {
    recorder().ActionStartAcquisizioneExecute(nullptr);
    ASSERT_TRUE(recorder().IsRecording());
    const auto document = recorder().AcquisitionDocument();
    runStop();
    EXPECT_TRUE(recorder().IsRecording());
    EXPECT_EQ(recorder().AcquisitionDocument(), document) << "Run sent no toggle";
    tick();
    recorder().ActionStopAcquisizioneExecute(nullptr);
    ASSERT_FALSE(recorder().IsRecording());
    runStop();
    EXPECT_FALSE(recorder().IsRecording()) << "Stop sent no toggle that would start one";
    EXPECT_FALSE(scope->Running());
}

TEST_F(ScopeLiveView, StopAfterTheLinkDroppedEndsTheRecordingAndUnlocksTheCommands) {
    runStop();
    tick();
    on.module().setUnplugged(true);
    WindowOnModule::deliver();
    ASSERT_FALSE(on.serial().LinkIsOpen());
    // As the next test shows, the window has already stopped by itself, so this press reaches a
    // stopped window without a link and must leave it stopped.
    runStop();
    EXPECT_FALSE(scope->Running());
    EXPECT_FALSE(recorder().IsRecording());
    EXPECT_TRUE(dialogs().shown().empty());
    for (const char* unlocked : {"ButtonSaveFile", "ButtonPrint", "ButtonEsporta", "ButtonEsci"})
        EXPECT_TRUE(scope->component(QString::fromLatin1(unlocked))->isEnabled()) << unlocked;
    runStop();
    EXPECT_FALSE(scope->Running()) << "Run still needs the link";
}

// However the link goes, the recording ends with it: the window stops by itself, and a press of
// its button long after adds nothing the module did not send.
TEST_F(ScopeLiveView, ALinkThatClosesEndsTheRecordingAtTheLastSampleTheModuleSent) {
    const struct {
        const char* name;
        bool unplugged;
    } roads[] = {{"Ctrl+D", false}, {"module unplugged", true}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        // Only the second round comes in here: the first road closed the link, which Run needs
        // again.
        if (!on.serial().LinkIsOpen()) {
            on.module().setUnplugged(false);
            main().ActionConnectExecute(main().action(QStringLiteral("ActionConnect")));
            WindowOnModule::deliver();
        }
        ASSERT_TRUE(on.serial().LinkIsOpen());
        // The first round ends with a save dialog, so the second compares with the count at its
        // own start and not with 0.
        const std::size_t dialogsBefore = dialogs().shown().size();
        runStop();
        ASSERT_TRUE(recorder().IsRecording());
        constexpr int kPolls = 7;
        for (int poll = 0; poll < kPolls; ++poll)
            tick();
        if (road.unplugged)
            on.module().setUnplugged(true);
        else
            main().action(QStringLiteral("ActionDisconnect"))->trigger();
        WindowOnModule::deliver();
        ASSERT_FALSE(on.serial().LinkIsOpen());

        EXPECT_FALSE(recorder().IsRecording());
        EXPECT_FALSE(scope->Running());
        EXPECT_FALSE(scope->ButtonRunStop->Selected());
        EXPECT_EQ(scope->ButtonRunStop->Caption(), QStringLiteral("T138"));
        for (const char* unlocked :
             {"ButtonSaveFile", "ButtonLoadFile", "ButtonPrint", "ButtonEsporta", "ButtonEsci"})
            EXPECT_TRUE(scope->component(QString::fromLatin1(unlocked))->isEnabled()) << unlocked;
        tick(44s);
        runStop();
        EXPECT_FALSE(recorder().IsRecording());
        EXPECT_EQ(dialogs().shown().size(), dialogsBefore);

        const QString path =
            on.under.dataFolder() + QStringLiteral("Acquisitions/%1.mlx").arg(road.unplugged);
        dialogs().answerSaveFile(path);
        scope->ButtonSaveFile->click();
        const scope::AcquisitionReadResult read = scope::ReadAcquisitionFile(path);
        ASSERT_TRUE(read) << read.reason;
        // Seven polls give samples 0 to 6 at 100 to 700 ms. The closing sample, number 7, repeats
        // the last time, 700, so the 44 s of silence do not lengthen the recording.
        ASSERT_EQ(read.model.sampleCount(), kPolls + 1u) << "the polls and the closing sample";
        EXPECT_EQ(read.model.timeOf(kPolls - 1), kPolls * 100u);
        EXPECT_EQ(read.model.timeOf(kPolls), kPolls * 100u);
    }
}

// The recorder outlives the window, so a recording cut off by the close is still there for the
// next window to offer.
TEST_F(ScopeLiveView, ARecordingEndedByClosingIsSavedFromTheNextWindow) {
    runStop();
    tick();
    tick();
    scope->close();
    WindowOnModule::deliver();
    EXPECT_FALSE(recorder().IsRecording());
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_TRUE(main().ScopeClosed);

    scope = open();
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(scope->ButtonSaveFile->isEnabled());
    EXPECT_TRUE(scope->findChild<QAction*>(QStringLiteral("MenuSalva"))->isEnabled());
    const QString path = on.under.dataFolder() + QStringLiteral("Acquisitions/closed.mlx");
    dialogs().answerSaveFile(path);
    scope->ButtonSaveFile->click();
    const scope::AcquisitionReadResult read = scope::ReadAcquisitionFile(path);
    ASSERT_TRUE(read) << read.reason;
    EXPECT_EQ(read.model.sampleCount(), 3u) << "two polls and the closing sample";

    // One more window shows that the Save button depends on whether a recording is still unsaved,
    // not on whether there has been one.
    scope->close();
    WindowOnModule::deliver();
    scope = open();
    EXPECT_FALSE(scope->ButtonSaveFile->isEnabled()) << "saved: nothing left to offer";
}

}  // namespace
