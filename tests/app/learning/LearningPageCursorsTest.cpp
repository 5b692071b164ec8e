/*
 * Drives the oscilloscope sub-page through its own handlers, mouse events and menu actions, then
 * reads back the cursors, captions, chart axis and resolution edit. Apart from the first test,
 * which creates a bare window, the tests hand a module profile to PageOnModule and work on the
 * sub-page it opens. Most use the learned wheel from wheelModule, so their expected positions all
 * derive from its tooth periods. The output tests queue the dialog answers before triggering an
 * action, because the action consumes them while it runs, and afterwards inspect the written file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "scope/chart/ScopeChart.h"
#include "scope/traces/TZulLineSeries.h"
#include "tests/app/PageOnModule.h"

namespace {

using Axis = scope::ScopeChart::Axis;
using platform::MessageAnswer;

QString captionOf(app::TFormMain& window, const char* button) {
    return window.component<controls::TButtonImage>(QString::fromLatin1(button))->Caption();
}

// The order is X1, X2, then the difference, so one comparison covers all three captions.
std::vector<QString> captions(app::TFormMain& window) {
    return {captionOf(window, "ButtonCursorX1"), captionOf(window, "ButtonCursorX2"),
            captionOf(window, "ButtonCursorDeltaX")};
}

// The learned demo wheel on the oscilloscope sub-page: 120 teeth, 244 ms.
protozul::Profile wheelModule() {
    protozul::Profile p = moduleProfile(60, 1, {4});
    // 119 periods of 500 and one of 1500 add up to 61000 for 244 ms, hence 250 units per
    // millisecond. An ordinary tooth lasts 2 ms and the long last one 6 ms: 119 * 2 + 6 = 244.
    std::vector<std::int32_t> periods(120, 500);
    periods.back() = 1500;
    std::vector<std::int32_t> edges;
    // Half of each period puts an edge in mid-tooth, so edges fall on every whole millisecond up
    // to the long tooth. The snapping test relies on that 1 ms grid.
    for (const std::int32_t period : periods)
        edges.push_back(period / 2);
    // A true result here means the table was not stored. EXPECT is needed because the ASSERT
    // macros return without a value and cannot be used in a function that returns a profile.
    EXPECT_FALSE(protozul::setEntryValues(p, "PeriodoDentiAppresi", periods));
    EXPECT_FALSE(protozul::setEntryValues(p, "PeriodoFrontiAppresi", edges));
    return p;
}

TEST(LearningPageCursors, WithoutAWaveNeitherAClickNorTheSnapToggleMovesACursor) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    ASSERT_EQ(window.LineSeriesList.front()->Series.Count(), 0);
    // Neither value is the clicked 2.0, so a cursor that followed the click would show up below.
    window.CursorX1 = 1.5;
    window.CursorX2 = 3.5;
    window.DrawCursors();
    // Taken after DrawCursors, so the captions already belong to 1.5 and 3.5 and any later change
    // comes from the loop.
    const std::vector<QString> before = captions(window);
    for (const int active : {0, 1}) {
        window.ActiveCursor = scope::ActiveCursor(active);
        window.ChartDrtClick(2.0);
        window.AgganciaCursoreAlFronteClick();
    }
    EXPECT_EQ(window.CursorX1, 1.5);
    EXPECT_EQ(window.CursorX2, 3.5);
    EXPECT_EQ(captions(window), before);
}

TEST(LearningPageCursors, AModuleThatNeverLearnedKeepsTheAxisAndGivesFiniteCaptions) {
    // Pins the decimal separator, so that the caption and edit texts compare equal whatever the
    // machine's locale.
    const platform::ScopedFormatSettings dot({u'.', u','});
    PageOnModule page(moduleProfile(60, 1, {4}), "TabSheet313", "PageControlZul313N",
                      "TabOscilloscopio");
    app::TFormMain& window = page.on.window();
    EXPECT_TRUE(page.on.under.dialogs.shown().empty());
    EXPECT_DOUBLE_EQ(window.ChartDrt().Minimum(Axis::Bottom), 0);
    EXPECT_DOUBLE_EQ(window.ChartDrt().Maximum(Axis::Bottom), 5);
    // The edit shows the width the axis keeps, never a width below its own minimum.
    const auto& resolution = page.control<controls::TNumericEdit>("EditResolution");
    EXPECT_EQ(resolution.text(), u"5");
    EXPECT_DOUBLE_EQ(resolution.StoredValue(), 5);
    EXPECT_EQ(captions(window), (std::vector<QString>{u"0"_qs, u"0"_qs, u"0"_qs}));
}

TEST(LearningPageCursors, ASnappingClickTakesTheNearestSampleAndTheArrowsStepEdgeToEdge) {
    PageOnModule page(wheelModule(), "TabSheet313", "PageControlZul313N", "TabOscilloscopio");
    app::TFormMain& window = page.on.window();
    // Index 0 puts X1 under control of the clicks and arrows; index 2, used further down, selects
    // both cursors together.
    window.ButtonCursorX1Click(0);
    // The nearest edges are 3 and 4 ms, and 3.1 lies closer to 3.
    window.ChartDrtClick(3.1);
    EXPECT_EQ(window.CursorX1, 3);
    // SavedX1 still holds the position X1 had before the click, a quarter of the 240 ms shown.
    EXPECT_EQ(window.SavedX1, 60);
    auto& increase = page.control<controls::TButtonImage>("ButtonImageIncrease");
    window.ButtonImageIncreaseClick(&increase);
    EXPECT_EQ(window.CursorX1, 4);
    // Two steps back over the 1 ms edges: 4 to 3, then 3 to 2.
    window.ButtonImageDecreaseClick(&increase);
    window.ButtonImageDecreaseClick(&increase);
    EXPECT_EQ(window.CursorX1, 2);
    // Both cursors move only when both find an edge: X2 stands on the wave's last one.
    window.CursorX2 = 244;
    // X1 at 2 would have an edge at 3 to go to, but X2 at 244 has none after it, so the pair stays
    // put and keeps its distance.
    window.ButtonCursorX1Click(2);
    window.ButtonImageIncreaseClick(&increase);
    EXPECT_EQ(window.CursorX1, 2);
    EXPECT_EQ(window.CursorX2, 244);
    // The button's x is relative to PanelCursor, so the panel's own x is added before comparing
    // with PanelArrows.
    EXPECT_EQ(page.control("PanelArrows").x(),
              page.control("PanelCursor").x() + page.control("ButtonCursorDeltaX").x());
}

TEST(LearningPageCursors, FullWaveFromTheButtonOrTheMenuShowsTheWholeWheelAgain) {
    PageOnModule page(wheelModule(), "TabSheet313", "PageControlZul313N", "TabOscilloscopio");
    app::TFormMain& window = page.on.window();
    const double whole = window.ChartDrt().Maximum(Axis::Bottom);
    // Without a whole wave wider than 50 the zoom below would not narrow the axis, and restoring
    // it would prove nothing.
    ASSERT_GT(whole, 50);
    auto& resolution = page.control<controls::TNumericEdit>("EditResolution");
    const std::function<void()> fullWave[] = {
        [&] { page.control<controls::TButtonImage>("ButtonImageFullVawe").OnClick(); },
        [&] { window.findChild<QAction*>(QStringLiteral("MenuFullVawe"))->trigger(); },
    };
    // Each round zooms in to 50 again first, so the menu cannot pass on what the button restored.
    for (const auto& click : fullWave) {
        resolution.setText(QStringLiteral("50"));
        window.EditResolutionKeyPress();
        ASSERT_DOUBLE_EQ(window.ChartDrt().Maximum(Axis::Bottom), 50);
        click();
        EXPECT_DOUBLE_EQ(window.ChartDrt().Maximum(Axis::Bottom), whole);
        // Compared through floatToText rather than a literal, since this test leaves the number
        // format as it finds it.
        EXPECT_EQ(resolution.text(), platform::floatToText(whole));
        // Four points for each of the 120 teeth plus a closing one: 4 * 120 + 1 = 481.
        EXPECT_EQ(window.LineSeriesList.front()->Series.Count(), 481);
    }
}

TEST(LearningPageCursors, WithoutSnappingTheArrowsStepByTheStepInForce) {
    PageOnModule page(wheelModule(), "TabSheet313", "PageControlZul313N", "TabOscilloscopio");
    app::TFormMain& window = page.on.window();
    // With snapping on, the arrows would jump to whole-millisecond edges and the step size would
    // not show.
    page.control<QCheckBox>("AgganciaCursoreAlFronte").setChecked(false);
    auto& increase = page.control<controls::TButtonImage>("ButtonImageIncrease");
    window.ButtonImageDecreaseMouseDown(true);
    QTest::mouseRelease(&increase, Qt::LeftButton, {}, QPoint(5, 5));
    window.ButtonImageIncreaseClick(&increase);
    EXPECT_DOUBLE_EQ(window.CursorX1, 60.004) << "the first step is the finer one";
    window.ButtonImageIncreaseClick(&increase);
    // From 60 the first click adds 0.004 and the second 0.001, the step that then stays in force.
    EXPECT_DOUBLE_EQ(window.CursorX1, 60.005);
    window.ButtonImageDecreaseMouseDown(true);
    for (int tick = 0; tick < 2; ++tick) {
        window.TimerRepeatButtonTimer();
        EXPECT_EQ(window.TimerRepeatButton().interval(), 50);
    }
    // The two timer ticks together add 0.4 to 60.005. The tolerance absorbs the rounding of the
    // repeated additions.
    EXPECT_NEAR(window.CursorX1, 60.405, 1e-9);
}

TEST(LearningPageCursors, AReleaseOutsideTheArrowOrLeavingThePageEndsTheRepeat) {
    PageOnModule page(wheelModule(), "TabSheet313", "PageControlZul313N", "TabOscilloscopio");
    app::TFormMain& window = page.on.window();
    page.control<QCheckBox>("AgganciaCursoreAlFronte").setChecked(false);
    auto& increase = page.control<controls::TButtonImage>("ButtonImageIncrease");
    // Leaving the page comes last because it hides the arrow that the other round presses.
    for (const bool leavePage : {false, true}) {
        SCOPED_TRACE(leavePage);
        QTest::mousePress(&increase, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(window.TimerRepeatButton().isActive());
        // One tick moves the cursor and shortens the interval, so the resting values checked below
        // can only come from the reset.
        window.TimerRepeatButtonTimer();
        const double moved = window.CursorX1;
        if (leavePage) {
            page.control<QTabWidget>("PageControlZul313N")
                .setCurrentWidget(&page.control("TabSheetConf313N"));
        } else {
            // x = -40 lies left of the button, so the release ends the press without counting as a
            // click.
            QTest::mouseRelease(&increase, Qt::LeftButton, {}, QPoint(-40, 5));
        }
        EXPECT_FALSE(window.TimerRepeatButton().isActive());
        EXPECT_EQ(window.Arrows().CursorStep(), 0.001);
        EXPECT_EQ(window.TimerRepeatButton().interval(), 1000);
        EXPECT_EQ(window.CursorX1, moved) << "no click follows";
    }
}

TEST(LearningPageOutput, PrintsOneLandscapePagePerCopy) {
    PageOnModule page(wheelModule(), "TabSheet313", "PageControlZul313N", "TabOscilloscopio");
    const QString pdf = page.on.under.dataFolder() + QStringLiteral("wave.pdf");
    // Accepts the printer dialog with two copies and sends the output to the PDF path, which is
    // why two pages are expected.
    page.on.under.dialogs.answerPrinter(true, 2, pdf);
    page.on.window().action(QStringLiteral("MenuPrint"))->trigger();
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // Latin-1 maps every byte to one character, so the PDF's binary streams cannot upset the text
    // search.
    const QString content = QString::fromLatin1(printed.readAll());
    // The lookahead leaves out the /Pages tree node, which would otherwise be counted as a page.
    EXPECT_EQ(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 2);
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)"))
            .match(content);
    ASSERT_TRUE(box.hasMatch());
    // MediaBox gives width, then height, so a greater first number means landscape.
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());
}

TEST(LearningPageOutput, ExportsABitmapAndAsksBeforeReplacingOne) {
    PageOnModule page(wheelModule(), "TabSheet313", "PageControlZul313N", "TabOscilloscopio");
    auto& dialogs = page.on.under.dialogs;
    const QString picture = page.on.under.dataFolder() + QStringLiteral("wave.bmp");
    dialogs.answerSaveFile(picture);
    page.control<controls::TButtonImage>("ButtonEsporta").OnClick();
    ASSERT_EQ(dialogs.shown().size(), 1u) << "a new file asks nothing more";
    const auto& request = dialogs.shown().back().file;
    EXPECT_EQ(request.filter, QStringLiteral("File bitmap |*.bmp"));
    EXPECT_EQ(request.fileName, QStringLiteral("Aquisition"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("bmp"));
    EXPECT_EQ(request.initialFolder, page.on.serial().AcquisitionsFolder());
    QFile written(picture);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // "BM" is the signature that opens a bitmap file.
    EXPECT_TRUE(written.readAll().startsWith("BM"));
    written.close();

    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(int(answer));
        QFile old(picture);
        // Rewritten in each round, so that after No the file must still read "old" and after Yes
        // it must be a bitmap again.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
        old.close();
        dialogs.answerSaveFile(picture).answerMessage(answer);
        page.control<controls::TButtonImage>("ButtonEsporta").OnClick();
        const auto& question = dialogs.shown().back();
        EXPECT_EQ(question.text, QStringLiteral("T88"));
        EXPECT_EQ(question.caption, page.on.window().windowTitle());
        EXPECT_EQ(question.buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(question.icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(question.defaultAnswer, MessageAnswer::No);
        // The question is the last dialog shown and the file chooser the one before it.
        const platform::FileDialogRequest& chooser =
            dialogs.shown().at(dialogs.shown().size() - 2).file;
        // The chooser now opens where the previous export went, no longer in the acquisitions
        // folder; chopped(1) drops the trailing separator.
        EXPECT_EQ(chooser.initialFolder, page.on.under.dataFolder().chopped(1));
        // The file dialog asks first, then the page's own question: the export may ask twice.
        EXPECT_TRUE(chooser.confirmOverwrite);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll().startsWith("BM"), answer == MessageAnswer::Yes);
    }
}

}  // namespace
