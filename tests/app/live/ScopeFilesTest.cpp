/*
 * Drives the oscilloscope window the way a user does and checks what it then holds and paints.
 * Files are copied into the test's own data folder, answers to dialogs are queued, a button is
 * clicked, and the traces, marker bars, axis ranges, titles and pixels are read back. An answer
 * must be queued before the click that asks for it, and the chart must be laid out before a time
 * is turned into a click position. The last tests build the window directly with a path, so that
 * its constructor imports a text file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <new>

#include "controls/painted/buttons/ButtonImage.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/NumberText.h"
#include "scope/chart/ChartLegendEntry.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/CursorRules.h"
#include "scope/chart/ScopeChart.h"
#include "scope/traces/TraceDialog.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"
#include "tests/app/WindowOnModule.h"
#include "tests/app/live/ChartPixels.h"
#include "tests/support/CursorRecorder.h"
#include "tests/support/FakeTextSource.h"

namespace {

using scope::ScopeChart;
using scope::TFormGraficoScope;
using Axis = scope::ScopeChart::Axis;

// The macro is joined to "/" while compiling, so it has to expand to a plain string literal
// without a slash at its end.
QString fixture(const QString& name) {
    return QStringLiteral(VELMOR_SCOPE_FIXTURES "/") + name;
}

// A file that cannot be opened gives an empty array, the same result as a file with nothing in it.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The oscilloscope window opened as Ctrl+O opens it, with files to load in its data folder.
class ScopeFilesTest : public ::testing::Test {
protected:
    app::TFormMain& main() { return on.window(); }
    testing_support::ScriptedDialogs& dialogs() { return on.under.dialogs; }

    // Triggering the action only starts the opening; the events are delivered before ScopeForm is
    // dereferenced. The reference is good for as long as the main window's ScopeForm keeps
    // pointing at that window.
    TFormGraficoScope& openScope() {
        main().action(QStringLiteral("ActionScope"))->trigger();
        WindowOnModule::deliver();
        return *main().ScopeForm;
    }
    // A copy in the data folder, so that what the window writes beside it stays there.
    QString place(const QString& name, const QByteArray& content) {
        // No separator is added, so dataFolder() has to end with one. A second file of the same
        // name replaces the first, because WriteOnly truncates it.
        const QString path = on.under.dataFolder() + name;
        QFile file(path);
        // EXPECT rather than ASSERT, since a fatal gtest assertion can only stand in a function
        // that returns void. The content reaches the disk when the QFile closes on return, so the
        // caller can load the path at once.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Only the file name is kept: "reader/alias-pm011.mlx" ends up as alias-pm011.mlx directly in
    // the data folder.
    QString placeFixture(const QString& name) {
        return place(QFileInfo(name).fileName(), contentOf(fixture(name)));
    }
    // The path is queued first because the click runs its handler before it returns, and that
    // handler opens the dialog that takes the answer.
    void load(TFormGraficoScope& scope, const QString& path) {
        dialogs().answerOpenFile(path);
        scope.ButtonLoadFile->click();
    }
    // The trace loaded from a Series child.
    static const scope::TZulLineSeries* traceOf(const TFormGraficoScope& scope,
                                                const QString& name) {
        // The position in TraceNames is used as the position in TraceList, so the two lists must
        // keep the same order. An unknown name gives nullptr; tests that dereference the result
        // right away rely on the channel being in the file.
        const qsizetype index = scope.TraceNames.indexOf(name);
        return index < 0 ? nullptr : scope.TraceList()[std::size_t(index)].get();
    }
    static QPoint plotPointAt(const TFormGraficoScope& scope, double x) {
        ScopeChart& chart = *scope.ChartDrt;
        // The height is the middle of the plot, so a click there lands on the plot and not on an
        // axis or the legend. The time is cut to a whole pixel, which is why cursor positions
        // after a click are compared with a tolerance.
        return QPoint(int(chart.xAxis->coordToPixel(x)), chart.axisRect()->center().y());
    }
    // Lays the chart out as a paint would, so that clicks land where the axes say.
    static void layOut(TFormGraficoScope& scope) {
        // An immediate replot runs before the call returns; a queued one would leave the old
        // geometry in place for the clicks that follow.
        scope.ChartDrt->replot(QCustomPlot::rpImmediateRefresh);
    }

    // The recording loaded and shown over its first second, the cursors on.
    TFormGraficoScope& recordingWithCursors() {
        TFormGraficoScope& scope = openScope();
        load(scope, placeFixture(QStringLiteral("recording.mlx")));
        // A click toggles the box, so this turns the cursors on only because a new window starts
        // with them off. The range is set before the layout so that positions are taken from the
        // axes as the test will use them.
        scope.CheckCursori->click();
        scope.ChartDrt->SetRange(Axis::Bottom, 0, 1);
        layOut(scope);
        return scope;
    }

    // gtest builds a new fixture for each test, so the main window, the scripted dialogs and the
    // data folder are not shared between tests.
    WindowOnModule on;
};

TEST_F(ScopeFilesTest, LoadingDrawsTheRecordedChannelsAndMarkers) {
    TFormGraficoScope& scope = openScope();
    const QString path = placeFixture(QStringLiteral("recording.mlx"));
    load(scope, path);
    // The last entry of the record is this load's dialog; it is checked here, before the second
    // load adds its own.
    const auto& request = dialogs().shown().back().file;
    EXPECT_EQ(request.caption, QStringLiteral("T184"));
    EXPECT_EQ(request.filter, QStringLiteral("T185"));
    EXPECT_EQ(request.initialFolder, on.serial().AcquisitionsFolder());
    EXPECT_EQ(scope.windowTitle(), QStringLiteral("T137 - ") + path);
    EXPECT_EQ(scope.TraceNames.join(u','),
              QStringLiteral("P001,P002,P003,P007,P008,P009,P010,P011"))
        << "the trimmer is hidden by default, the phase shifts never drawn";
    const scope::TZulLineSeries& rpm = *traceOf(scope, QStringLiteral("P001"));
    ASSERT_EQ(rpm.Series.Count(), 3);
    EXPECT_DOUBLE_EQ(rpm.Series.X(1), 0.2);
    EXPECT_DOUBLE_EQ(rpm.Series.Y(1), 0.85) << "850 rpm drawn in thousands";
    const scope::TZulLineSeries& throttle = *traceOf(scope, QStringLiteral("P003"));
    EXPECT_DOUBLE_EQ(throttle.Series.Y(2), 0.12) << "file factor 100";
    EXPECT_EQ(scope.MarkerTimes(), std::vector<double>{0.6});
    // One marker puts one point in each of the two series, the upper and the lower part of its
    // bar.
    EXPECT_EQ(scope.SeriesMarkersPos->Count(), 1);
    EXPECT_EQ(scope.SeriesMarkersNeg->Count(), 1);
    // These stay empty because the cursors are off, no acquisition is running and no marker has
    // been stepped to; the file's own marker goes to the two series checked above.
    for (const scope::ChartSeries* unused :
         {scope.SeriesCursorePos, scope.SeriesCursoreNeg, scope.SeriesAutoMarkersPos,
          scope.SeriesAutoMarkersNeg, scope.SeriesEcuMarkersPos, scope.SeriesEcuMarkersNeg,
          scope.MarkersMarker})
        EXPECT_EQ(unused->Count(), 0);
    EXPECT_TRUE(scope.component(QStringLiteral("ButtonNextMarker"))->isEnabled());
    // -1 means that no marker is shown yet, although the file holds one; stepping with the buttons
    // starts from there.
    EXPECT_EQ(scope.CurrentMarker, -1);
    EXPECT_FALSE(scope.PanelLoad->isVisible());
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Minimum(Axis::Bottom), 0);
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Maximum(Axis::Bottom), 30);

    load(scope, placeFixture(QStringLiteral("reader/alias-pm011.mlx")));
    const scope::TZulLineSeries* flag = traceOf(scope, QStringLiteral("PM011"));
    // Fatal, because traceOf gives nullptr for a name it does not find and the next lines
    // dereference it.
    ASSERT_NE(flag, nullptr);
    // The trace is listed under the name the file uses, PM011, while KeyName holds P011, the key
    // the first recording used directly. Code that looks up by name and code that looks up by key
    // therefore see different strings.
    EXPECT_EQ(flag->KeyName, QStringLiteral("P011"));
    EXPECT_EQ(flag->Series.Count(), 2);
    EXPECT_FALSE(scope.component(QStringLiteral("ButtonNextMarker"))->isEnabled())
        << "no marker in this file";
    EXPECT_EQ(scope.SeriesMarkersPos->Count(), 0) << "the first file's bars are gone";
    EXPECT_EQ(scope.SeriesMarkersNeg->Count(), 0);
    // Two loads account for two open dialogs; an error message would be a third entry.
    EXPECT_TRUE(dialogs().shown().size() == 2u) << "no message";
}

TEST_F(ScopeFilesTest, ALoadLeavesNothingOfTheMarkersOfTheFileBefore) {
    TFormGraficoScope& scope = openScope();
    // The limits checked below follow the data only while the automatic range is on, so the test
    // stops here if that is not the starting state.
    ASSERT_TRUE(scope.CheckAutoRange->isChecked());
    load(scope, placeFixture(QStringLiteral("recording.mlx")));
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Maximum(Axis::Left), 12) << "the advance reaches 12";
    // Stepping to the marker fills MarkersMarker, so the second load has something to clear there
    // besides the bars.
    scope.component<controls::TButtonImage>(QStringLiteral("ButtonNextMarker"))->click();
    ASSERT_EQ(scope.CurrentMarker, 0);
    ASSERT_TRUE(scope.MarkersMarker->Active());
    ASSERT_EQ(scope.MarkersMarker->Count(), 1);

    load(scope, placeFixture(QStringLiteral("reader/alias-pm011.mlx")));
    for (const scope::ChartSeries* emptied :
         {scope.SeriesMarkersPos, scope.SeriesMarkersNeg, scope.MarkersMarker}) {
        // Both are checked because they are separate states: a series can have no points and still
        // be active.
        EXPECT_EQ(emptied->Count(), 0);
        EXPECT_FALSE(emptied->Active());
    }
    for (const char* navigation : {"ButtonPrevMarker", "ButtonNextMarker"})
        EXPECT_FALSE(scope.component(QString::fromLatin1(navigation))->isEnabled()) << navigation;
    EXPECT_FALSE(scope.findChild<QAction*>(QStringLiteral("MenuMarker"))->isEnabled());
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Maximum(Axis::Left), 2) << "the flag's 1 fits, not 12";
    // Drawing can fit the range again, so the limit is read a second time after a replot; bars
    // left over from the first file would show up here.
    layOut(scope);
    EXPECT_LE(scope.ChartDrt->Maximum(Axis::Left), 2) << "and stays so when drawn";
}

TEST_F(ScopeFilesTest, ABitChannelIsDrawnAsOneOverItsGraphFactor) {
    TFormGraficoScope& scope = openScope();
    // The factor has to be stored before the load, because values are divided while the trace is
    // built: a bit of 1 over a factor of 2 is drawn at 0.5.
    scope.Settings().WriteGraphFactor(QStringLiteral("P007"), 2.0f);
    ASSERT_TRUE(scope.Settings().SaveEncryptedIni().ok);
    load(scope, placeFixture(QStringLiteral("recording.mlx")));
    const scope::TZulLineSeries& flag = *traceOf(scope, QStringLiteral("P007"));
    ASSERT_GT(flag.Series.Count(), 0);
    EXPECT_DOUBLE_EQ(flag.Series.Y(0), 0.5);
}

TEST_F(ScopeFilesTest, FilesThatDoNotLoadSayWhyAndLeaveAnEmptyChart) {
    TFormGraficoScope& scope = openScope();
    const QString bad = QString::fromLatin1(TFormGraficoScope::kBadAcquisition);
    const struct {
        const char* file;
        // Tells whether a line with the cause follows the fixed message. A file that can be parsed
        // but has no Series gets the fixed text alone.
        bool withReason;
    } rows[] = {{"reader/no-series.mlx", false},
                {"reader/not-well-formed.mlx", true},
                {"reader/non-integer-value.mlx", true}};
    for (const auto& row : rows) {
        // Each round starts from a good recording, so an empty trace list afterwards shows that
        // the failed load cleared it and not that it was empty all along.
        load(scope, placeFixture(QStringLiteral("recording.mlx")));
        ASSERT_FALSE(scope.TraceList().empty());
        // This load asks two questions, so two answers are queued in the order they are asked: the
        // file first, then the Ok of the error message. The load() helper queues only the first.
        dialogs().answerOpenFile(placeFixture(QString::fromLatin1(row.file)));
        dialogs().answerMessage(platform::MessageAnswer::Ok);
        scope.ButtonLoadFile->click();
        const auto& shown = dialogs().shown().back();
        if (row.withReason) {
            EXPECT_TRUE(shown.text.startsWith(bad + u'\n')) << row.file;
            // The one extra character is the line break, so the text must go on for at least one
            // character after it; a message ending in a bare line break would fail.
            EXPECT_GT(shown.text.size(), bad.size() + 1) << row.file;
        } else {
            // Spelled out instead of compared with the constant, so a change to the wording of
            // kBadAcquisition is noticed here.
            EXPECT_EQ(shown.text,
                      QStringLiteral("Bad acquisition File! \nIt's impossible to continue!"));
        }
        EXPECT_EQ(shown.icon, platform::MessageIcon::Stop);
        EXPECT_FALSE(scope.PanelLoad->isVisible()) << row.file;
        EXPECT_TRUE(scope.TraceList().empty()) << row.file;
        EXPECT_TRUE(scope.MarkerTimes().empty()) << row.file;
    }
}

TEST_F(ScopeFilesTest, AnAcquisitionStoppedRightAfterItsStartLeavesEverySeriesInactive) {
    TFormGraficoScope& scope = openScope();
    load(scope, placeFixture(QStringLiteral("stop-right-after-start.mlx")));
    EXPECT_TRUE(scope.TraceList().empty());
    // Goes through all series the chart holds, not a named few, so a series added later is covered
    // without touching this test.
    for (const auto& series : scope.ChartDrt->Series())
        EXPECT_FALSE(series->Active());
    EXPECT_FALSE(scope.component(QStringLiteral("ButtonPrevMarker"))->isEnabled());
}

TEST_F(ScopeFilesTest, SavedTraceSettingsReloadTheFileButKeepTheAxes) {
    TFormGraficoScope& scope = openScope();
    load(scope, placeFixture(QStringLiteral("recording.mlx")));
    // Neither limit is the 0 or 30 that a fresh load sets, so a reload that resets the axis cannot
    // pass unnoticed.
    scope.ChartDrt->SetRange(Axis::Bottom, 0.25, 0.5);
    // The factor is only written here, not saved or applied; the OK handler below is what saves
    // the settings and loads the file again with them.
    scope.Settings().WriteGraphFactor(QStringLiteral("P002"), 2.0f);
    const std::size_t shownBefore = dialogs().shown().size();
    scope.PanelTracce->ButtonOKClick();
    EXPECT_EQ(dialogs().shown().size(), shownBefore) << "the reloaded file is its own answer";
    EXPECT_DOUBLE_EQ(traceOf(scope, QStringLiteral("P002"))->Series.Y(0), 5) << "reloaded";
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Minimum(Axis::Bottom), 0.25);
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Maximum(Axis::Bottom), 0.5);
}

TEST_F(ScopeFilesTest, TheCursorsStayDrawnWhenTheTraceSettingsAreSaved) {
    TFormGraficoScope& scope = openScope();
    const struct {
        const char* file;
        double cursor;
        bool markers;
    } rows[] = {{"recording.mlx", 0.4, true}, {"reader/alias-pm011.mlx", 0.05, false}};
    // Clicked once, before the loop: a click in each round would turn the cursors off again in the
    // second. The box has to stay ticked through both loads and both saves.
    scope.CheckCursori->click();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        load(scope, placeFixture(QString::fromLatin1(row.file)));
        // Confirms that the file is the kind its row claims, one with markers and one without,
        // before anything is concluded from it.
        ASSERT_EQ(scope.MarkerTimes().empty(), !row.markers);
        scope.ChartDrt->SetRange(Axis::Bottom, 0, 1);
        scope.CursorX1 = row.cursor;
        // Assigning CursorX1 changes only the number; the bar moves when DrawCursors runs.
        scope.DrawCursors();
        // Counts afresh at each call, in the column where CursorX1 is at that moment, so the same
        // check serves before and after the reload even if the position changes.
        const auto whiteAtCursor = [&scope] {
            return chart_pixels::inBarColumn(*scope.ChartDrt, scope.CursorX1, Qt::white);
        };
        EXPECT_GT(whiteAtCursor(), 50) << "drawn after the load";
        scope.PanelTracce->ButtonOKClick();
        EXPECT_TRUE(scope.CheckCursori->isChecked());
        EXPECT_TRUE(scope.SeriesCursorePos->Active());
        EXPECT_GT(whiteAtCursor(), 50) << "drawn after the file was loaded again";
    }
}

// Advance values up to 9 with a marker halfway.
const QByteArray kAdvanceUpToNine =
    "<a><time value=\"0\"><P002>0</P002></time><time value=\"500\"><M000>1</M000>"
    "<P002>9</P002></time><time value=\"1000\"><P002>4</P002></time>"
    "<Series><P002>1</P002></Series></a>";

TEST_F(ScopeFilesTest, TheAutomaticRangeFitsTheTracesNotTheBarsDrawnToTheRangeBefore) {
    TFormGraficoScope& scope = openScope();
    // The box starts ticked, so this click turns the automatic range off and leaves the manual one
    // of 0 to 15. The bars are then drawn up to 15, well above the trace's highest value of 9,
    // which is what could mislead the fit.
    scope.CheckAutoRange->click();
    ASSERT_FALSE(scope.AutoRange);
    ASSERT_DOUBLE_EQ(scope.ChartDrt->Maximum(Axis::Left), 15);
    load(scope, place(QStringLiteral("nine.mlx"), kAdvanceUpToNine));
    scope.CheckCursori->click();
    ASSERT_EQ(scope.SeriesMarkersPos->Y(0), 15) << "the bars reach the manual range's top";

    // Twice: bars drawn to the fitted range must not move it either.
    for (int tick = 0; tick < 2; ++tick) {
        scope.CheckAutoRange->click();
        ASSERT_TRUE(scope.AutoRange);
        // The top is not the peak itself: 9 gives 10 here, while in the other tests the
        // recording's 12 gives 12 and a flag's 1 gives 2. Had the bars counted, the top would have
        // stayed at 15 or more.
        const auto expectFitted = [&scope](const char* when) {
            EXPECT_DOUBLE_EQ(scope.ChartDrt->Minimum(Axis::Left), 0) << when;
            EXPECT_DOUBLE_EQ(scope.ChartDrt->Maximum(Axis::Left), 10) << when;
        };
        expectFitted("as ticked");
        // Painting may fit the range once more, now with bars of the new height, so the same
        // limits are expected again afterwards.
        chart_pixels::shown(*scope.ChartDrt);
        expectFitted("as drawn");
        EXPECT_EQ(scope.SeriesMarkersPos->Y(0), 10) << "the bars drawn to the fitted range";
        EXPECT_EQ(scope.SeriesMarkersNeg->Y(0), 0);
        EXPECT_LE(scope.SeriesCursorePos->MaxY(), 10);
        EXPECT_EQ(scope.SeriesCursoreNeg->MinY(), 0);
        // Back to the manual range, so that the next round again begins with bars reaching 15.
        scope.CheckAutoRange->click();
        ASSERT_DOUBLE_EQ(scope.ChartDrt->Maximum(Axis::Left), 15);
    }
}

TEST_F(ScopeFilesTest, TheTraceDialogsTextsCanBeReadOnTheChartBehindIt) {
    TFormGraficoScope& scope = openScope();
    scope.resize(TFormGraficoScope::kAreaWidth, TFormGraficoScope::kAreaHeight + 30);
    scope.PanelTracce->MenuGestioneTracceClick();
    // Labels inside the frame, where only the chart is behind them.
    QWidget* const texts[] = {scope.PanelTracce->Labelwidth, scope.PanelTracce->LabelStyle};
    for (QWidget* text : texts) {
        // isVisibleTo asks whether the label would show if the window did, so it also catches a
        // hidden parent in between. Without it the pixel count below could fail for a reason
        // unrelated to colour.
        ASSERT_TRUE(text->isVisibleTo(&scope)) << qPrintable(text->objectName());
        // The picture is taken from the window and not from the label, so that whatever is painted
        // behind the text is included. mapTo turns the label's corner into window coordinates for
        // that.
        const QImage shown =
            scope.grab(QRect(text->mapTo(&scope, QPoint(0, 0)), text->size())).toImage();
        // Counts pixels with a lightness above 200 of 255. Light text on the dark chart gives
        // many; dark text would give next to none, and ten are enough to tell the two apart.
        int light = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                light += shown.pixelColor(x, y).lightness() > 200 ? 1 : 0;
        }
        EXPECT_GE(light, 10) << qPrintable(text->objectName());
    }
}

// A Series that lists the engine speed twice.
const QByteArray kRepeatedChannel =
    "<a><time value=\"100\"><P001>800</P001></time><time value=\"300\"><M000>1</M000>"
    "<P001>900</P001></time><time value=\"400\"/><Series><P001>0</P001><P001>1</P001></Series></a>";
// A Series that lists the advance, which no sample holds.
const QByteArray kChannelWithoutValues =
    "<a><time value=\"100\"><P001>800</P001></time><time value=\"300\"><M000>1</M000>"
    "<P001>900</P001></time><time value=\"400\"/><Series><P001>0</P001><P002>1</P002></Series></a>";

TEST_F(ScopeFilesTest, AChannelListedTwiceIsOneTraceWithOneLegendEntry) {
    TFormGraficoScope& scope = openScope();
    load(scope, place(QStringLiteral("twice.mlx"), kRepeatedChannel));
    ASSERT_EQ(scope.TraceList().size(), 1u);
    EXPECT_EQ(scope.TraceNames, QStringList{QStringLiteral("P001")});
    // P001 is sampled twice, at 100 and 300. Being listed twice must not turn that into four
    // points, and the empty sample at 400 adds none.
    EXPECT_EQ(scope.TraceList()[0]->Series.Count(), 2);
    EXPECT_EQ(scope.ChartDrt->legend->itemCount(), 1);
}

TEST_F(ScopeFilesTest, AnEmptyTraceTickedWithTheCursorsOnShowsItsPlainTitle) {
    TFormGraficoScope& scope = openScope();
    load(scope, place(QStringLiteral("unsampled.mlx"), kChannelWithoutValues));
    ASSERT_EQ(scope.TraceList().size(), 2u);
    scope.CheckCursori->click();
    // Legend entries get their rectangles from the layout, and the click below is aimed at the
    // centre of one.
    layOut(scope);
    const scope::TZulLineSeries& empty = *scope.TraceList()[1];
    // A trace without points starts inactive, so the legend click, which toggles it, switches it
    // on. That is the case in which a cursor value is asked of a trace that has none.
    ASSERT_FALSE(empty.Series.Active());
    ScopeChart& chart = *scope.ChartDrt;
    ASSERT_EQ(chart.legend->itemCount(), 2);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.legend->item(1)->outerRect().center());
    EXPECT_TRUE(empty.Series.Active());
    EXPECT_EQ(empty.Series.Title(), empty.Title);
    // The counterpart: with the cursors on, a trace that has samples does carry its value in
    // brackets after the title.
    const scope::TZulLineSeries& sampled = *scope.TraceList()[0];
    EXPECT_TRUE(sampled.Series.Title().startsWith(sampled.Title + QStringLiteral(" (")));
}

TEST_F(ScopeFilesTest, ALegendClickMovesNoCursorAndTheNextPlotClickDoes) {
    TFormGraficoScope& scope = recordingWithCursors();
    ScopeChart& chart = *scope.ChartDrt;
    const double before = scope.CursorX1;
    // This click switches the first trace off and must not also count as a click on the plot,
    // where it would move the cursor.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.legend->item(0)->outerRect().center());
    EXPECT_DOUBLE_EQ(scope.CursorX1, before);
    EXPECT_TRUE(scope.TraceList()[0]->Series.Active() == false);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, plotPointAt(scope, 0.3));
    // The position comes back from a whole pixel. With one second across the plot, a pixel is
    // worth less than 0.01 as soon as the plot is wider than 100 pixels.
    EXPECT_NEAR(scope.CursorX1, 0.3, 0.01);
    // Built from the cursor's real position, not from 0.3, because the rounding to a pixel can
    // change the digits shown.
    EXPECT_EQ(scope.component<controls::TButtonImage>(QStringLiteral("ButtonCursorX1"))->Caption(),
              platform::floatToText(scope::CursorCaptionValue(scope.CursorX1)));
    // The second click on the entry switches the trace on again, which the title check at the end
    // needs, and again leaves the cursor alone.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.legend->item(0)->outerRect().center());
    EXPECT_NEAR(scope.CursorX1, 0.3, 0.01);
    layOut(scope);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, plotPointAt(scope, 0.5));
    EXPECT_NEAR(scope.CursorX1, 0.5, 0.01);
    // The legend tells the engine speed at the cursor: 850 rpm there.
    EXPECT_EQ(scope.TraceList()[0]->Series.Title(),
              scope.TraceList()[0]->Title + QStringLiteral(" (850 rpm)"));
}

// A cursor move draws the cursor bars and the legend again, never the traces, and the legend
// keeps its width while a value's text changes length, so the plot area stays as it was.
TEST_F(ScopeFilesTest, ACursorMoveRepaintsOnlyTheBarsAndTheLegend) {
    TFormGraficoScope& scope = recordingWithCursors();
    ScopeChart& chart = *scope.ChartDrt;
    const scope::TZulLineSeries& throttle = *traceOf(scope, QStringLiteral("P003"));
    // Puts the cursor at a known place and lets the repaint finish, so that nothing from the
    // set-up is left to be counted as part of the move tested below.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, plotPointAt(scope, 0.1));
    WindowOnModule::deliver();
    const QString before = throttle.Series.Title();
    const QRect plot = chart.axisRect()->rect();
    // beforeReplot is emitted at the start of each full replot. The connection is made after the
    // set-up, so the counter sees the move alone and must stay at 0.
    int wholeReplots = 0;
    QObject::connect(&chart, &QCustomPlot::beforeReplot, &chart, [&] { ++wholeReplots; });

    const QPoint target = plotPointAt(scope, 0.3);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, target);
    WindowOnModule::deliver();

    // The two texts differ in length, " (1 V)" and " (0.12 V)"; with equal lengths the unchanged
    // plot area would say nothing about the legend's width.
    EXPECT_EQ(before, throttle.Title + QStringLiteral(" (1 V)"));
    EXPECT_EQ(throttle.Series.Title(), throttle.Title + QStringLiteral(" (0.12 V)"));
    EXPECT_EQ(wholeReplots, 0) << "the traces are not drawn again";
    EXPECT_EQ(chart.axisRect()->rect(), plot) << "the legend kept its width";
    const QImage shown = chart.grab().toImage();
    // Two pixels below the top edge only a bar running the full height is white. The column comes
    // from CursorX1, as the cursor sits where the pixel put it and not at exactly 0.3.
    EXPECT_EQ(shown.pixelColor(int(chart.xAxis->coordToPixel(scope.CursorX1)), plot.top() + 2),
              QColor(Qt::white))
        << "the cursor bar is painted where it moved";
}

TEST_F(ScopeFilesTest, ARubberBandZoomLeavesTheCursorsWhereTheyWere) {
    TFormGraficoScope& scope = recordingWithCursors();
    ScopeChart& chart = *scope.ChartDrt;
    const double x1 = scope.CursorX1;
    // The band runs from 50 pixels above the middle at 0.2 to 50 below it at 0.6, a real rectangle
    // and not a flat line. Moving by way of the halfway point makes it a drag rather than a press
    // and release in two places.
    const QPoint start = plotPointAt(scope, 0.2) - QPoint(0, 50);
    const QPoint end = plotPointAt(scope, 0.6) + QPoint(0, 50);
    QTest::mousePress(&chart, Qt::LeftButton, {}, start);
    QTest::mouseMove(&chart, (start + end) / 2);
    QTest::mouseMove(&chart, end);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, end);
    EXPECT_NEAR(chart.Minimum(Axis::Bottom), 0.2, 0.01) << "zoomed";
    // Both the press and the release fall on the plot, where a plain click would have moved the
    // cursor.
    EXPECT_DOUBLE_EQ(scope.CursorX1, x1);
}

TEST_F(ScopeFilesTest, HoldingAnArrowRepeatsUntilItIsReleasedAnywhere) {
    TFormGraficoScope& scope = openScope();
    load(scope, placeFixture(QStringLiteral("recording.mlx")));
    scope.ChartDrt->SetRange(Axis::Bottom, 0, 10);
    scope.CheckCursori->click();
    auto* increase = scope.component<controls::TButtonImage>(QStringLiteral("ButtonImageIncrease"));
    ASSERT_TRUE(increase->isVisible());
    scope.CursorX1 = 0.1;
    const QPoint inside = increase->rect().center();

    // A short click steps by 0.02 s.
    QTest::mouseClick(increase, Qt::LeftButton, {}, inside);
    // 0.1 plus one step of 0.02. A press and release with no timer tick in between counts as a
    // short click.
    EXPECT_NEAR(scope.CursorX1, 0.12, 1e-9);

    // Held: each tick steps 0.2 s, the click on release once more.
    QTest::mousePress(increase, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(scope.TimerRepeatButton->isActive());
    // The timer's handler is called directly, so the test decides the number of ticks and does not
    // wait for real time.
    scope.TimerRepeatButtonTimer();
    scope.TimerRepeatButtonTimer();
    EXPECT_EQ(scope.TimerRepeatButton->interval(), 50);
    // 0.12 plus two ticks of 0.2 gives 0.52, so the press itself moves nothing. The interval has
    // dropped to 50 by now.
    EXPECT_NEAR(scope.CursorX1, 0.52, 1e-9);
    QTest::mouseRelease(increase, Qt::LeftButton, {}, inside);
    // The click on release still uses the long step, 0.52 to 0.72, and only then does the step
    // return to 0.02. Resetting the step before the click is handled would give 0.54.
    EXPECT_NEAR(scope.CursorX1, 0.72, 1e-9);
    EXPECT_FALSE(scope.TimerRepeatButton->isActive());
    EXPECT_DOUBLE_EQ(scope.Arrows().CursorStep(), 0.02);

    // Released outside: no click, but the holding ends all the same.
    QTest::mousePress(increase, Qt::LeftButton, {}, inside);
    // From 0.72 two ticks would reach 1.12, past the end of the traces, so this hold also tests
    // the clamping.
    scope.TimerRepeatButtonTimer();
    scope.TimerRepeatButtonTimer();
    QTest::mouseRelease(increase, Qt::LeftButton, {}, QPoint(-40, -40));
    EXPECT_DOUBLE_EQ(scope.CursorX1, 0.75) << "clamped to the traces' span";
    EXPECT_FALSE(scope.TimerRepeatButton->isActive());
    EXPECT_DOUBLE_EQ(scope.Arrows().CursorStep(), 0.02);
    // The first wait is back to 1000, so the next press again has to be held for a while before it
    // repeats.
    EXPECT_EQ(scope.TimerRepeatButton->interval(), 1000);
    EXPECT_FALSE(scope.Arrows().Repeating());
}

TEST_F(ScopeFilesTest, TheArrowsLeaveEveryCursorButtonInSightAndTheDrivenOneShowsSelected) {
    TFormGraficoScope& scope = recordingWithCursors();
    // The position in this array is the number of the cursor: it is compared with ActiveCursor and
    // with the loop's tag below, so the order must match that enumeration.
    const char* const buttons[] = {"ButtonCursorX1", "ButtonCursorX2", "ButtonCursorDeltaX"};
    for (int pressed : {1, 2, 0}) {
        QTest::mouseClick(scope.component(QString::fromLatin1(buttons[pressed])), Qt::LeftButton);
        EXPECT_EQ(int(scope.ActiveCursor), pressed);
        const QRect arrows = scope.PanelArrows->geometry();
        const QWidget& driven = *scope.component(QString::fromLatin1(buttons[pressed]));
        // The geometries are compared directly, which works because the panel and the buttons lie
        // in the same parent. The panel moves to stand under the button just pressed, aligned with
        // its left edge.
        EXPECT_EQ(arrows.left(), driven.x()) << "beneath " << buttons[pressed];
        EXPECT_GT(arrows.top(), driven.geometry().bottom()) << "beneath " << buttons[pressed];
        const QRect area(QPoint(0, 0),
                         QSize(TFormGraficoScope::kAreaWidth, TFormGraficoScope::kAreaHeight));
        // Here the panel's corner is mapped to the central widget first, because the design area
        // is measured from that widget's origin.
        EXPECT_TRUE(area.contains(
            QRect(scope.PanelArrows->mapTo(scope.centralWidget(), QPoint(0, 0)), arrows.size())))
            << "inside the window's design area";
        for (int tag = 0; tag < 3; ++tag) {
            const auto* button =
                scope.component<controls::TButtonImage>(QString::fromLatin1(buttons[tag]));
            EXPECT_FALSE(button->geometry().intersects(arrows))
                << buttons[tag] << " after pressing " << buttons[pressed];
            EXPECT_EQ(button->Selected(), tag == pressed)
                << buttons[tag] << " after pressing " << buttons[pressed];
        }
    }
}

// How much of `colour` a pixel over the black plot holds: a pixel of a smooth line's edge holds
// a part of it, one of a crisp line all of it or nothing; -1 for a pixel of another colour.
double shareOf(QColor colour, QColor pixel) {
    // Red gives the share, and green and blue must agree with it to within 4, so the colour needs
    // some red to divide by. For (200, 100, 0) a pixel of (100, 50, 0) gives 0.5, while (100, 90,
    // 0) gives -1, as its green is 40 off.
    const double share = double(pixel.red()) / colour.red();
    const auto near = [share](int shown, int full) { return qAbs(shown - share * full) < 4; };
    return near(pixel.green(), colour.green()) && near(pixel.blue(), colour.blue()) ? share : -1;
}

// Counts only what lies strictly between 0.1 and 0.9: black is 0, the full colour is 1 and foreign
// colours are -1, so all of these drop out. Both loops include the last row and column, as QRect's
// bottom() and right() are the last pixels inside.
int blendedPixels(const QImage& shown, QColor colour, const QRect& area) {
    int blended = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double share = shareOf(colour, shown.pixelColor(x, y));
            blended += share > 0.1 && share < 0.9 ? 1 : 0;
        }
    }
    return blended;
}

TEST_F(ScopeFilesTest, AStillChartDrawsItsTracesSmoothAndItsBarsCrisp) {
    TFormGraficoScope& scope = openScope();
    // The engine speed climbing from 0 to 3000 rpm in a second: a line across the plot.
    load(scope, place(QStringLiteral("slope.mlx"),
                      "<a><time value=\"0\"><P001>0</P001></time><time value=\"1000\">"
                      "<P001>3000</P001></time><Series><P001>0</P001></Series></a>"));
    ASSERT_EQ(scope.TraceList().size(), 1u);
    ScopeChart& chart = *scope.ChartDrt;
    chart.SetRange(Axis::Bottom, 0, 1);
    // Both cursors are placed away from 0.5, where the line is examined, so no white bar crosses
    // that area. They are set before the click, which draws them.
    scope.CursorX1 = 0.3;
    scope.CursorX2 = 0.7;
    scope.CheckCursori->click();
    layOut(scope);
    const QColor trace = scope.TraceList()[0]->Series.plottable().pen().color();
    // Around the middle of the line, and across the X1 bar far from the line.
    const QPoint middle(int(chart.xAxis->coordToPixel(0.5)), int(chart.yAxis->coordToPixel(1.5)));
    const QRect onTheLine(middle - QPoint(20, 20), middle + QPoint(20, 20));
    const int bar = int(chart.xAxis->coordToPixel(0.3));
    // At 0.3 s the line is at 0.9 and it does not reach 2.0 until about 0.67 s, so at this height
    // nothing but the bar and the grid can lie near the X1 column.
    const int farFromTheLine = int(chart.yAxis->coordToPixel(2.0));
    const QRect acrossTheBar(QPoint(bar - 6, farFromTheLine - 10),
                             QPoint(bar + 6, farFromTheLine + 10));

    const QImage still = chart.grab().toImage();
    EXPECT_GT(blendedPixels(still, trace, onTheLine), 10) << "the line's edges are blended";
    int white = 0;
    for (int y = acrossTheBar.top(); y <= acrossTheBar.bottom(); ++y) {
        for (int x = acrossTheBar.left(); x <= acrossTheBar.right(); ++x) {
            // Only the bar, the plot's black and the dotted grid.
            const QColor pixel = still.pixelColor(x, y);
            EXPECT_TRUE(pixel == QColor(Qt::white) || pixel == QColor(Qt::black) ||
                        pixel == QColor(Qt::gray))
                << "at " << x << "," << y << ": " << qPrintable(pixel.name());
            white += pixel == QColor(Qt::white) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 0) << "the bar is there";

    chart.SetLive(true);
    // Switching live on or off changes how the traces are drawn, and the chart is replotted before
    // each picture so that the change is in it.
    layOut(scope);
    EXPECT_EQ(blendedPixels(chart.grab().toImage(), trace, onTheLine), 0) << "aliased while live";
    chart.SetLive(false);
    layOut(scope);
    EXPECT_GT(blendedPixels(chart.grab().toImage(), trace, onTheLine), 10);
}

TEST_F(ScopeFilesTest, F2AndF3ZoomAboutTheCentreAndComeBack) {
    main().show();
    TFormGraficoScope& scope = openScope();
    scope.activateWindow();
    WindowOnModule::deliver();
    // Keys reach a shortcut only in the active window, so the test stops here if the window system
    // did not activate it.
    ASSERT_EQ(QApplication::activeWindow(), &scope);
    scope.ChartDrt->SetRange(Axis::Bottom, 0, 20);
    QTest::keyClick(&scope, Qt::Key_F2);
    // F2 divides the half width by 1.02 and keeps the centre: 0 to 20 becomes about 0.196 to
    // 19.804. F3 multiplies by the same factor, hence the exact return within rounding.
    EXPECT_NEAR(scope.ChartDrt->Minimum(Axis::Bottom), 10 - 10 / 1.02, 1e-9);
    EXPECT_NEAR(scope.ChartDrt->Maximum(Axis::Bottom), 10 + 10 / 1.02, 1e-9);
    QTest::keyClick(&scope, Qt::Key_F3);
    EXPECT_NEAR(scope.ChartDrt->Minimum(Axis::Bottom), 0, 1e-9) << "back to the unzoomed view";
    EXPECT_NEAR(scope.ChartDrt->Maximum(Axis::Bottom), 20, 1e-9);
}

TEST_F(ScopeFilesTest, MarkerButtonsStepThroughTheMarkersAndRemovingKeepsTheTimes) {
    TFormGraficoScope& scope = openScope();
    // Times in the file are milliseconds, so the markers stand at 1 s and 20 s. The last sample,
    // at 40 s, lets the view around the second marker lie wholly within the recording.
    const QByteArray markers =
        "<a><time value=\"1000\"><P001>800</P001><M000>1</M000></time>"
        "<time value=\"20000\"><M000>1</M000></time><time value=\"40000\"><P001>900</P001>"
        "</time><Series><P001>0</P001></Series></a>";
    load(scope, place(QStringLiteral("markers.mlx"), markers));
    auto* previous = scope.component<controls::TButtonImage>(QStringLiteral("ButtonPrevMarker"));
    auto* next = scope.component<controls::TButtonImage>(QStringLiteral("ButtonNextMarker"));
    previous->click();
    EXPECT_EQ(scope.CurrentMarker, 0) << "from no marker to the first";
    // The view is 16 s wide with the marker in the middle. For the marker at 1 s that would be -7
    // to 9, so it is moved to 0 to 16, keeping its width.
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Minimum(Axis::Bottom), 0) << "never below 0";
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Maximum(Axis::Bottom), 16);
    EXPECT_TRUE(scope.MarkersMarker->Active());
    EXPECT_DOUBLE_EQ(scope.MarkersMarker->X(0), 1.0);
    next->click();
    // One click more than there are markers, to show that it stays on the last and does not wrap
    // round; the two clicks on the other button below do the same at the first.
    next->click();
    EXPECT_EQ(scope.CurrentMarker, 1) << "stops at the last";
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Minimum(Axis::Bottom), 20 - 8);
    previous->click();
    previous->click();
    EXPECT_EQ(scope.CurrentMarker, 0);

    // Removes the drawn bars and disables stepping, but MarkerTimes still holds both times, so an
    // empty bar series does not mean that the file had no markers.
    scope.MenuRimuoviMarkerClick();
    EXPECT_EQ(scope.SeriesMarkersPos->Count(), 0);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(scope.MarkerTimes().size(), 2u);
}

// Needs strong red and green with little blue, which leaves out the white bars, the black plot and
// the grey grid. It is passed as the pixel test to chart_pixels::count.
bool yellowish(const QColor& pixel) {
    return pixel.red() > 200 && pixel.green() > 200 && pixel.blue() < 100;
}

TEST_F(ScopeFilesTest, TheShownMarkersTriangleStandsWholeAboveTheFootOfItsBar) {
    TFormGraficoScope& scope = openScope();
    ScopeChart& chart = *scope.ChartDrt;
    const struct {
        const char* range;
        bool automatic;
    } rows[] = {{"automatic", true}, {"manual 0..15", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.range);
        // Clicks only if the state differs from the row's, as a click toggles whatever is there.
        if (scope.AutoRange != row.automatic)
            scope.CheckAutoRange->click();
        // Loading again in each round also resets the shown marker to none, so the first picture
        // has no triangle left from the round before.
        load(scope, place(QStringLiteral("nine.mlx"), kAdvanceUpToNine));
        const QImage before = chart_pixels::shown(chart);
        scope.component<controls::TButtonImage>(QStringLiteral("ButtonNextMarker"))->click();
        const QImage after = chart_pixels::shown(chart);

        const QRect plot = chart.axisRect()->rect();
        EXPECT_EQ(chart_pixels::count(before, plot, yellowish), 0) << "no marker shown yet";
        const QPoint foot(int(chart.xAxis->coordToPixel(scope.MarkerTimes()[0])),
                          int(chart.yAxis->coordToPixel(scope.MarkerBottom)));
        // The lower limit of the axis can map to the row just below the plot, because QRect's
        // bottom() is the last row inside it; the rectangle is therefore made one pixel taller.
        ASSERT_TRUE(plot.adjusted(0, 0, 0, 1).contains(foot)) << "the bar's foot is in sight";
        // The square spans 30 rows and ends on the foot's own row: 29 above it and the foot
        // itself.
        const QRect area(foot - QPoint(15, 29), QSize(30, 30));
        EXPECT_GE(chart_pixels::count(after, area, yellowish), 15) << "drawn over the bar";
        // Whole: as tall as it is wide, its base on the plot's lower edge.
        int top = plot.bottom();
        int bottom = plot.top();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (chart_pixels::count(after, QRect(area.left(), y, area.width(), 1), yellowish) > 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_GE(bottom - top + 1, 6);
        EXPECT_LE(bottom, plot.bottom());
    }
}

TEST_F(ScopeFilesTest, TheMarkerButtonsLookDisabledWhileThereIsNoMarkerToShow) {
    TFormGraficoScope& scope = openScope();
    // Cuts the button out of a picture of the whole window, so it is compared as the user sees it,
    // with its background.
    const auto crop = [&scope](const char* name) {
        const QWidget& button = *scope.component(QString::fromLatin1(name));
        return scope.grab(QRect(button.mapTo(&scope, QPoint(0, 0)), button.size())).toImage();
    };
    const char* const buttons[] = {"ButtonPrevMarker", "ButtonNextMarker"};
    QImage disabled[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(scope.component(QString::fromLatin1(buttons[i]))->isEnabled());
        // The disabled look is kept as a picture and compared after the load; a button that is
        // enabled but painted the same would fail, which the isEnabled checks alone would not
        // show.
        disabled[i] = crop(buttons[i]);
    }
    load(scope, placeFixture(QStringLiteral("recording.mlx")));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(scope.component(QString::fromLatin1(buttons[i]))->isEnabled());
        EXPECT_NE(crop(buttons[i]), disabled[i]) << buttons[i];
    }
}

TEST_F(ScopeFilesTest, ConvertsAnAcquisitionToATabSeparatedFileBesideIt) {
    TFormGraficoScope& scope = openScope();
    const QString path = placeFixture(QStringLiteral("recording.mlx"));
    dialogs().answerOpenFile(path);
    dialogs().answerMessage(platform::MessageAnswer::Ok);
    scope.MenuXlmToExcelClick();
    // A reference to the growing record: entry 0 is the open dialog and entry 1 the closing
    // message, so the size is checked before either is read.
    const auto& shown = dialogs().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].file.caption, QStringLiteral("T176"));
    EXPECT_EQ(shown[0].file.filter, QStringLiteral("T177"));
    EXPECT_EQ(shown[1].text, QStringLiteral("T188"));
    EXPECT_EQ(shown[1].icon, platform::MessageIcon::Information);
    // Compared byte for byte with the stored result, so separators, line ends and number formats
    // all count.
    EXPECT_EQ(contentOf(on.under.dataFolder() + QStringLiteral("recording.xls")),
              contentOf(fixture(QStringLiteral("recording.xls"))));
}

TEST_F(ScopeFilesTest, AConversionThatCannotReadSaysWhyAndWritesNothing) {
    TFormGraficoScope& scope = openScope();
    // Created before the conversion, so that it records the shapes set during it. The last shape
    // must be the default again, and the list must not be empty, or the pointer was never changed.
    testing_support::CursorRecorder cursor;
    const QString bad = placeFixture(QStringLiteral("reader/not-well-formed.mlx"));
    dialogs().answerOpenFile(bad);
    dialogs().answerMessage(platform::MessageAnswer::Ok);
    scope.MenuXlmToExcelClick();
    EXPECT_TRUE(dialogs().shown().back().text.startsWith(
        QString::fromLatin1(TFormGraficoScope::kBadAcquisition) + u'\n'));
    EXPECT_EQ(dialogs().shown().back().caption, scope.windowTitle());
    EXPECT_EQ(cursor.shape(), platform::CursorShape::Default);
    EXPECT_FALSE(cursor.shapes().empty()) << "busy while reading";
    EXPECT_FALSE(QFileInfo::exists(on.under.dataFolder() + QStringLiteral("not-well-formed.xls")));

    // The second failure has another cause: the acquisition is good this time, but the parameters
    // file is gone, and the message must say that instead.
    QFile::remove(scope.Settings().Path());
    dialogs().answerOpenFile(placeFixture(QStringLiteral("recording.mlx")));
    dialogs().answerMessage(platform::MessageAnswer::Ok);
    scope.MenuXlmToExcelClick();
    EXPECT_EQ(dialogs().shown().back().text,
              QStringLiteral("Error: It's impossible to read the parameters ini file!"));
    EXPECT_FALSE(QFileInfo::exists(on.under.dataFolder() + QStringLiteral("recording.xls")));
}

TEST_F(ScopeFilesTest, AConversionThatRunsOutOfMemorySaysSoAndWritesNothing) {
    TFormGraficoScope& scope = openScope();
    testing_support::CursorRecorder cursor;
    // The text is half written when the memory runs out.
    scope.WriteSpreadsheetFile = [](const QString& path, const platform::FileWriter& writer) {
        return platform::writeFileAtomically(path, [&writer](QIODevice& device, QString& error) {
            if (writer(device, error))
                throw std::bad_alloc();
            return false;
        });
    };
    dialogs().answerOpenFile(placeFixture(QStringLiteral("recording.mlx")));
    dialogs().answerMessage(platform::MessageAnswer::Ok);
    scope.MenuXlmToExcelClick();
    const auto& shown = dialogs().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, QStringLiteral("Bad acquisition File! \nIt's impossible to "
                                            "continue!\nnot enough memory"));
    EXPECT_EQ(shown[1].caption, scope.windowTitle());
    EXPECT_EQ(shown[1].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(cursor.shape(), platform::CursorShape::Default);
    // Hidden files are asked for explicitly, because a listing leaves them out otherwise and a
    // leftover temporary file could be one.
    EXPECT_EQ(QDir(on.under.dataFolder())
                  .entryList({QStringLiteral("recording*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("recording.mlx")})
        << "neither the spreadsheet nor its temporary file";
}

// The window as the constructor imports a file of another program.
class ScopeImportTest : public ScopeFilesTest {
protected:
    // Builds the window without the main window's action, as only the constructor takes a path to
    // import. The caller owns the result, and the import is already over when this returns.
    std::unique_ptr<TFormGraficoScope> importing(const QString& path) {
        return std::make_unique<TFormGraficoScope>(
            TFormGraficoScope::Context{on.serial(), *on.under.recorder, texts, main(), path});
    }
    // A member of the fixture, so it outlives the windows, which the tests hold in local
    // variables.
    testing_support::FakeTextSource texts;
};

TEST_F(ScopeImportTest, ImportsEveryNamedColumnSortedEvenHiddenOnes) {
    // The first line is a title and the second names the columns. The rows are out of time order,
    // one TRIMMER value is not a number, and FOO and TPS lead to no trace.
    const QString path =
        place(QStringLiteral("other.txt"),
              "Other program\nTIME\tRPM\tTRIMMER\tFOO\tTPS\t\n"
              "300\t3000\t1,5\tx\t9\t\n100\t1000\tbad\tx\t9\t\n200\t2000\t2\tx\t9\t\n");
    // Makes the comma the decimal sign, so "1,5" reads as 1.5. It has to exist before the import
    // and lasts until the test ends.
    const platform::ScopedFormatSettings comma({u',', u'.'});
    const std::unique_ptr<TFormGraficoScope> scope = importing(path);
    EXPECT_FALSE(scope->Importing);
    EXPECT_EQ(scope->TraceNames.join(u','), QStringLiteral("RPM,TRIMMER"));
    const scope::ChartSeries& rpm = scope->TraceList()[0]->Series;
    ASSERT_EQ(rpm.Count(), 3);
    EXPECT_DOUBLE_EQ(rpm.X(0), 0.1);
    EXPECT_DOUBLE_EQ(rpm.Y(0), 1.0) << "1000 rpm over the factor 1000";
    EXPECT_DOUBLE_EQ(rpm.X(2), 0.3);
    const scope::ChartSeries& trimmer = scope->TraceList()[1]->Series;
    ASSERT_EQ(trimmer.Count(), 2) << "the bad value is skipped";
    // The row at 100 has the bad value, so the points left are 2 at 200 and 1.5 at 300; the file
    // lists them the other way round.
    EXPECT_DOUBLE_EQ(trimmer.Y(0), 2.0);
    EXPECT_DOUBLE_EQ(trimmer.Y(1), 1.5);
}

TEST_F(ScopeImportTest, FilesThatDoNotImportSayWhyAndLeaveTheFlagDown) {
    const struct {
        const char* name;
        // A null content means that the file is never created, which is the case of a path that
        // does not exist.
        const char* content;
        const char* message;
    } rows[] = {
        {"missing.txt", nullptr, "Error: the file doesn't exist!"},
        {"noheader.txt", "TIME\tRPM\t\n100\t5\t\n", "Error: bad file format!"},
        {"unknown.txt", "x\nTIME\tFOO\tBAR\t\n100\t5\t\n", "Error: bad file format!"},
    };
    for (const auto& row : rows) {
        const QString path = row.content ? place(QString::fromLatin1(row.name), row.content)
                                         : on.under.dataFolder() + QString::fromLatin1(row.name);
        // Queued before the window is built, since the constructor itself shows the message.
        dialogs().answerMessage(platform::MessageAnswer::Ok);
        const std::unique_ptr<TFormGraficoScope> scope = importing(path);
        EXPECT_EQ(dialogs().shown().back().text, QString::fromLatin1(row.message)) << row.name;
        EXPECT_EQ(dialogs().shown().back().caption, QCoreApplication::applicationName());
        EXPECT_FALSE(scope->Importing) << row.name;
        EXPECT_TRUE(scope->TraceList().empty()) << row.name;
    }
}

TEST_F(ScopeImportTest, ARunAfterAnImportWithABadValueCreatesNoHiddenTrace) {
    // A run needs an open link, so the main window connects first, and the test stops if it did
    // not.
    main().ActionConnectExecute(main().action(QStringLiteral("ActionConnect")));
    WindowOnModule::deliver();
    ASSERT_TRUE(on.serial().LinkIsOpen());
    // TRIMMER is a known column, but its only value cannot be read, so the window enters the run
    // after an import that gave it no point.
    const QString path =
        place(QStringLiteral("bad.txt"), "x\nTIME\tTRIMMER\tFOO\t\n100\tnot a number\tx\t\n");
    const std::unique_ptr<TFormGraficoScope> scope = importing(path);
    scope->ButtonRunStopClick();
    for (const auto& trace : scope->TraceList())
        EXPECT_NE(trace->KeyName, QStringLiteral("P004"));
    // The same handler stops the run the first call started, before the window is destroyed at the
    // end of the test.
    scope->ButtonRunStopClick();
}

}  // namespace
