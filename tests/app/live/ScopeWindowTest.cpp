/*
 * Checks the oscilloscope window from the outside: how the main window opens, closes and steers
 * it, and how its captions, sizes, units, printing and picture export come out. The fixture only
 * builds the main window on a module; each test decides whether to connect, since the scope also
 * opens without a link. openScope() triggers the action, delivers the events and returns the
 * window the main window holds, or null. Dialog answers are scripted before the step that needs
 * them, and the dialogs shown are read back afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <chrono>
#include <cstdlib>

#include "controls/base/AutoSizeLabel.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/values/TZulPacketData.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/traces/TraceDialog.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"
#include "tests/app/PageFinish.h"
#include "tests/app/WindowOnModule.h"

namespace {

using scope::ScopeChart;
using scope::TFormGraficoScope;
using namespace std::chrono_literals;

// The main window on a module of its own, with the oscilloscope window opened as Ctrl+O opens it.
class ScopeWindowTest : public ::testing::Test {
protected:
    // TEST_F creates the fixture without arguments, so the profile has a default, and a test on
    // another module derives a fixture of its own.
    explicit ScopeWindowTest(std::optional<protozul::Profile> profile = protozul::defaultProfile())
        : on(std::move(profile)) {}

    app::TFormMain& main() { return on.window(); }
    scope::AcquisitionRecorder& recorder() { return *on.under.recorder; }
    testing_support::ScriptedDialogs& dialogs() { return on.under.dialogs; }

    // A failed ASSERT_TRUE leaves only this function, not the calling test: the missing link is
    // reported and the test runs on.
    void connect() {
        main().ActionConnectExecute(main().action(QStringLiteral("ActionConnect")));
        WindowOnModule::deliver();
        ASSERT_TRUE(on.serial().LinkIsOpen());
    }
    // ScopeForm keeps the ownership. The result is null when the window is refused, so tests that
    // dereference it at once rely on a module the scope accepts.
    TFormGraficoScope* openScope() {
        main().action(QStringLiteral("ActionScope"))->trigger();
        WindowOnModule::deliver();
        return main().ScopeForm.get();
    }
    // One status poll, `step` after the last one.
    void tick(std::chrono::milliseconds step = 100ms) {
        on.under.clock.advance(step);
        on.under.serialTimer->fire();
        WindowOnModule::deliver();
    }

    WindowOnModule on;
};

TEST_F(ScopeWindowTest, OpensOnceRaisesAndIsReplacedAfterItsClose) {
    main().show();
    TFormGraficoScope* first = openScope();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(main().ScopeClosed);
    // Qt::Tool consists of several bits and testFlag needs them all, so a plain window or dialog
    // would not pass.
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::Tool));

    EXPECT_EQ(openScope(), first);
    EXPECT_TRUE(first->isVisible());

    first->close();
    WindowOnModule::deliver();
    EXPECT_TRUE(main().ScopeClosed);
    // The closed window can still be asked here. After the next opening first must be left alone,
    // because ScopeForm then holds the new window.
    EXPECT_FALSE(first->isVisible());
    TFormGraficoScope* second = openScope();
    EXPECT_NE(second, nullptr);
    EXPECT_FALSE(main().ScopeClosed);
    EXPECT_TRUE(second->isVisible());
}

TEST_F(ScopeWindowTest, TheMenuItemOpensItAsTheShortCutDoes) {
    QAction* item = main().action(QStringLiteral("MenuOscilloscope"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    item->trigger();
    EXPECT_NE(main().ScopeForm, nullptr);
}

class ScopeOnOtherModule : public ScopeWindowTest {
protected:
    ScopeOnOtherModule() : ScopeWindowTest(moduleProfile(34, 4)) {}
};

// The link is up before the request, yet the window is refused: the result is null and ScopeClosed
// reads as it does when no window is open.
TEST_F(ScopeOnOtherModule, AModuleOfAnotherTypeOpensNothing) {
    connect();
    EXPECT_EQ(openScope(), nullptr);
    EXPECT_TRUE(main().ScopeClosed);
}

// Code 3 switches the recording on and off, 6 closes the window and 7 sets the text of the
// real-time item. The results are read without deliver(), so the main window has to act before
// send() returns.
TEST_F(ScopeWindowTest, TheMainWindowActsOnTheScopeEventCodes) {
    connect();
    const auto send = [this](qint64 code) {
        platform::sendWindowMessage(&main(), platform::WM_SCOPE_EVENT, 0, code);
    };
    send(3);
    EXPECT_TRUE(recorder().IsRecording());
    send(3);
    EXPECT_FALSE(recorder().IsRecording());
    EXPECT_TRUE(dialogs().shown().empty()) << "code 3 stops without a save dialog";

    send(6);
    EXPECT_TRUE(main().ScopeClosed) << "without a window code 6 changes nothing";
    openScope();
    send(6);
    EXPECT_TRUE(main().ScopeClosed);

    // A text of the test's own shows whether a code touched the item. Code 7 comes last because it
    // replaces that text.
    QAction* realTime = main().action(QStringLiteral("PannelloRealTimeON1"));
    realTime->setText(QStringLiteral("shown"));
    for (qint64 unknown : {0, 1, 2, 4, 5, 8, 450}) {
        send(unknown);
        EXPECT_EQ(realTime->text(), QStringLiteral("shown")) << unknown;
        EXPECT_FALSE(recorder().IsRecording()) << unknown;
    }
    send(7);
    EXPECT_EQ(realTime->text(), QStringLiteral("T252"));
}

// Texts come out here as keys such as T138, so the test fixes which text a control takes and not
// its wording. X1, X2 and the delta caption are literal.
TEST_F(ScopeWindowTest, CaptionsComeFromTheTextsAndTheArrowsWaitForTheCursors) {
    TFormGraficoScope& scope = *openScope();
    EXPECT_EQ(scope.windowTitle(), QStringLiteral("T137"));
    const struct {
        const char* button;
        const char* caption;
    } buttons[] = {{"ButtonRunStop", "T138"}, {"ButtonSaveFile", "T141"},
                   {"ButtonPrint", "T142"},   {"ButtonEsporta", "T150"},
                   {"ButtonEsci", "T3"},      {"ButtonLoadFile", "T140"},
                   {"ButtonCursorX1", "X1"},  {"ButtonCursorX2", "X2"}};
    for (const auto& row : buttons) {
        auto* button = scope.component<controls::TButtonImage>(QString::fromLatin1(row.button));
        ASSERT_NE(button, nullptr) << row.button;
        EXPECT_EQ(button->Caption(), QString::fromLatin1(row.caption)) << row.button;
    }
    EXPECT_EQ(
        scope.component<controls::TButtonImage>(QStringLiteral("ButtonCursorDeltaX"))->Caption(),
        QStringLiteral("\u0394X"));
    EXPECT_EQ(scope.component<QLabel>(QStringLiteral("LabelResolution"))->text(),
              QStringLiteral("T145"));
    EXPECT_EQ(scope.CheckLegend->text(), QStringLiteral("T146"));
    EXPECT_EQ(scope.CheckAutoRange->text(), QStringLiteral("T147"));
    EXPECT_EQ(scope.component(QStringLiteral("ButtonCursorX1"))->toolTip(), QStringLiteral("T169"));
    // The arrows wait for the cursors; the automatic markers stay unused.
    for (const char* hidden : {"PanelArrows", "CheckAutoMarker"})
        EXPECT_FALSE(scope.component(QString::fromLatin1(hidden))->isVisible()) << hidden;
    // isVisible() also needs the parents up to the window to be shown. That these controls pass
    // proves the ones above are hidden themselves and not merely inside a hidden window.
    for (const char* shown :
         {"ButtonRunStop", "ButtonPrint", "EditResolution", "CheckLegend", "ButtonLoadFile",
          "CheckCursori", "ButtonCursorX1", "ButtonPrevMarker"})
        EXPECT_TRUE(scope.component(QString::fromLatin1(shown))->isVisible()) << shown;
    EXPECT_FALSE(scope.component(QStringLiteral("ButtonCursorX1"))->isEnabled());
    EXPECT_FALSE(scope.component(QStringLiteral("ButtonPrevMarker"))->isEnabled());
    for (const char* menu : {"MenuCarica", "MenuZoom", "MenuUtility"})
        EXPECT_TRUE(scope.component<QAction>(QString::fromLatin1(menu))->isVisible()) << menu;
    EXPECT_FALSE(scope.ButtonSaveFile->isEnabled()) << "nothing recorded yet";
    EXPECT_FALSE(scope.PanelLoad->isVisible());
    EXPECT_TRUE(scope.AutoRange) << "the main window opens it with the automatic range";
}

// Whether the middle row of a face holds more than the face's own shading: a symbol.
bool showsASymbol(const QImage& face) {
    // The colour 3 pixels in from the left is the reference, and the last 3 pixels are left out
    // too. The differences in red, green and blue are added up: from 200, 200, 200 to 180, 180,
    // 180 makes 60 and still counts as shading, to 180, 180, 179 makes 61 and counts as a symbol.
    const int y = face.height() / 2;
    const QColor start = face.pixelColor(3, y);
    for (int x = 3; x < face.width() - 3; ++x) {
        const QColor here = face.pixelColor(x, y);
        if (std::abs(here.red() - start.red()) + std::abs(here.green() - start.green()) +
                std::abs(here.blue() - start.blue()) >
            60)
            return true;
    }
    return false;
}

TEST_F(ScopeWindowTest, EveryPictureButtonWearsFacesOfItsSizeAndTheUncaptionedOnesASymbol) {
    TFormGraficoScope& scope = *openScope();
    const QList<controls::TButtonImage*> buttons = scope.findChildren<controls::TButtonImage*>();
    // Without a lower limit the loop would also pass on an empty list.
    ASSERT_GE(buttons.size(), 13);
    for (const controls::TButtonImage* button : buttons) {
        const QString name = button->objectName();
        for (const controls::TPicture* face :
             {&button->PictureNotSelected(), &button->PictureFocused(), &button->PictureSelected()})
            EXPECT_EQ(face->Size(), button->size()) << qPrintable(name);
    }
    // With no caption, the picture alone tells these buttons apart, and a blank face of the right
    // size would pass the loop above.
    for (const char* uncaptioned :
         {"ButtonPrevMarker", "ButtonNextMarker", "ButtonImageDecrease", "ButtonImageIncrease"}) {
        const auto* button =
            scope.component<controls::TButtonImage>(QString::fromLatin1(uncaptioned));
        EXPECT_TRUE(button->Caption().isEmpty()) << uncaptioned;
        EXPECT_TRUE(showsASymbol(button->PictureNotSelected().Image())) << uncaptioned;
    }
}

TEST_F(ScopeWindowTest, TheChartFollowsTheWindowsSize) {
    TFormGraficoScope& scope = *openScope();
    // The height the window needs beside its central area. It is added to each resize so that the
    // area, not the window, gets the size in the table.
    const int menu = scope.height() - scope.centralWidget()->height();
    // The width loses 18 in both rows, but the height loses 198 in the first and 54 in the second,
    // so the panel's height is not the area's less a fixed amount. The chart is 12 smaller than
    // its panel each way, 6 on each side.
    const struct {
        QSize area;
        QSize panel;
        QSize chart;
    } rows[] = {{{968, 687}, {950, 489}, {938, 477}}, {{700, 400}, {682, 346}, {670, 334}}};
    // Qt keeps a resize between the minimum and maximum size, so both limits are opened before the
    // table's sizes are set.
    scope.setMinimumSize(0, 0);
    scope.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (const auto& row : rows) {
        scope.resize(row.area.width(), row.area.height() + menu);
        WindowOnModule::deliver();
        ASSERT_EQ(scope.centralWidget()->size(), row.area);
        EXPECT_EQ(scope.PanelChart->size(), row.panel) << row.area.width();
        EXPECT_EQ(scope.ChartDrt->size(), row.chart) << row.area.width();
        EXPECT_EQ(scope.ChartDrt->pos(), QPoint(6, 6));
        // QRect::bottom() is the last row inside, top + height - 1, so adding 7 leaves 6 free rows
        // between the panels.
        EXPECT_EQ(scope.PanelBottom->y(), scope.PanelChart->geometry().bottom() + 7);
    }
    // The last round left the area 400 high. At the design height of 687 the rows run from 0 to
    // 686.
    scope.resize(968, 687 + menu);
    WindowOnModule::deliver();
    EXPECT_LE(scope.PanelBottom->geometry().bottom(), 686) << "the design area holds every row";
}

// The trace dialog's colour button and width label follow the language; its menu item reads
// the same in every one.
TEST(ScopeWindowLanguages, TheTraceDialogFollowsTheLanguageAndItsMenuItemDoesNot) {
    WindowOnModule on(protozul::defaultProfile(), page_finish::shippedLanguages());
    const struct {
        int language;
        const char16_t* colour;
        const char16_t* width;
    } rows[] = {{0, u"Colore\u2026", u"Spessore"}, {1, u"Colour\u2026", u"Width"}};
    for (const auto& row : rows) {
        // The language is chosen while no scope is open, and each round closes its window, so the
        // next one is built with the new texts.
        page_finish::chooseLanguage(on.window(), row.language);
        on.window().action(QStringLiteral("ActionScope"))->trigger();
        WindowOnModule::deliver();
        TFormGraficoScope& scope = *on.window().ScopeForm;
        EXPECT_EQ(scope.PanelTracce->ButtonColor->text(), QString::fromUtf16(row.colour));
        EXPECT_EQ(scope.PanelTracce->Labelwidth->text(), QString::fromUtf16(row.width));
        EXPECT_EQ(scope.component<QAction>(QStringLiteral("MenuGestioneTracce"))->text(),
                  QStringLiteral("Opzioni"));
        EXPECT_EQ(scope.PanelTracce->findChild<QLabel*>(QStringLiteral("LabelColor")), nullptr);
        scope.close();
        WindowOnModule::deliver();
    }
}

TEST_F(ScopeWindowTest, TheTimeWindowShowsTenthsCutAndTheUnitOnlyChangesToAnother) {
    TFormGraficoScope& scope = *openScope();
    EXPECT_EQ(scope.EditResolution->text(), QStringLiteral("30"));
    EXPECT_EQ(scope.EditResolution->UnitLabel()->text(), QStringLiteral("sec"));
    // The field cuts where rounding would give 12.4, while the chart keeps the full 12.37.
    scope.SetTimeWindow(12.37);
    EXPECT_EQ(scope.EditResolution->text(), QStringLiteral("12.3"));
    EXPECT_DOUBLE_EQ(scope.ChartDrt->Maximum(ScopeChart::Axis::Bottom) -
                         scope.ChartDrt->Minimum(ScopeChart::Axis::Bottom),
                     12.37);
    // The order of the rows matters. The first 0 finds seconds already set and keeps the opening
    // sec; the later 0 is a real change and writes s. 4 and -1 lie outside the units 0 to 3 and
    // leave us standing.
    const struct {
        int index;
        const char* unit;
    } rows[] = {{0, "sec"}, {2, "us"}, {4, "us"}, {-1, "us"}, {1, "ms"}, {0, "s"}, {3, "ns"}};
    for (const auto& row : rows) {
        scope.SetTimeUnit(row.index);
        EXPECT_EQ(scope.EditResolution->UnitLabel()->text(), QString::fromLatin1(row.unit))
            << row.index;
    }
}

TEST_F(ScopeWindowTest, WithoutASettingsFileOneMessageAndTheDefaultsStillDraw) {
    // A folder where the file should be: it can be neither read nor created.
    ASSERT_TRUE(QDir().mkpath(on.under.dataFolder() + QStringLiteral("OscConfig.osc")));
    main().show();
    connect();
    dialogs().answerMessage(platform::MessageAnswer::Ok);
    TFormGraficoScope& scope = *openScope();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].text,
              QString::fromLatin1(TFormGraficoScope::kSettingsNotCreated));
    EXPECT_EQ(dialogs().shown()[0].caption, QStringLiteral("T137"));
    EXPECT_EQ(dialogs().shown()[0].icon, platform::MessageIcon::Stop);
    EXPECT_FALSE(scope.PanelLoad->isVisible());

    // The defaults give eight traces, as many as a run with a settings file has, and the poll
    // below must add a point to the first.
    scope.ButtonRunStop->click();
    ASSERT_EQ(scope.TraceList().size(), 8u);
    EXPECT_EQ(scope.TraceList().front()->Title, QStringLiteral("T266"));
    on.under.clock.advance(100ms);
    on.under.serialTimer->fire();
    WindowOnModule::deliver();
    EXPECT_EQ(scope.TraceList().front()->Series.Count(), 1);
    // Stopping and closing come before the last count, so a save that fails on the way would show
    // up as a second message.
    scope.ButtonRunStop->click();
    scope.close();
    WindowOnModule::deliver();
    EXPECT_TRUE(main().ScopeClosed);
    EXPECT_EQ(dialogs().shown().size(), 1u) << "later saves fail quietly";
}

TEST_F(ScopeWindowTest, PrintsEachCopyOnAPageAndSavesTheChartAsABitmap) {
    TFormGraficoScope& scope = *openScope();
    const QString pdf = on.under.dataFolder() + QStringLiteral("chart.pdf");
    dialogs().answerPrinter(true, 2, pdf);
    scope.ButtonPrint->click();
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // Each copy is a page object of its own. The pattern takes /Type /Page but not /Type /Pages,
    // the node of the page tree. fromLatin1 turns each byte into one character, so binary parts of
    // the PDF do not stop the search.
    EXPECT_EQ(QString::fromLatin1(printed.readAll())
                  .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))),
              2);

    const QString picture = on.under.dataFolder() + QStringLiteral("Acquisitions/chart.bmp");
    dialogs().answerSaveFile(picture);
    scope.ButtonEsporta->click();
    const auto& request = dialogs().shown().back().file;
    EXPECT_EQ(request.caption, QStringLiteral("T159"));
    EXPECT_EQ(request.filter, QStringLiteral("File bitmap |*.bmp"));
    EXPECT_EQ(request.fileName, QStringLiteral("Aquisition"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("bmp"));
    EXPECT_EQ(request.initialFolder, on.serial().AcquisitionsFolder());
    QFile bitmap(picture);
    ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly));
    // Bitmap files begin with the letters BM, so another format saved under this extension would
    // fail.
    EXPECT_TRUE(bitmap.read(2) == "BM");

    // A file where a folder should be: no one can write below it.
    QFile blocker(on.under.dataFolder() + QStringLiteral("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // One click needs two answers: the path, then the message that follows when writing fails. The
    // path runs through a plain file, so it fails whatever rights the user running the tests has.
    dialogs().answerSaveFile(blocker.fileName() + QStringLiteral("/chart.bmp"));
    dialogs().answerMessage(platform::MessageAnswer::Ok);
    scope.ButtonEsporta->click();
    const auto& shown = dialogs().shown().back();
    EXPECT_EQ(shown.kind, testing_support::ScriptedDialogs::Kind::Message);
    EXPECT_EQ(shown.caption, QStringLiteral("T137"));
    EXPECT_EQ(shown.icon, platform::MessageIcon::Stop);
    EXPECT_FALSE(shown.text.isEmpty());
}

}  // namespace
