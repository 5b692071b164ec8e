/*
 * Exercises the live value panel by itself: its construction, captions, lamps, two arrangements,
 * placement and closing. The fixture never connects the module; a test puts flags into the serial
 * data with setFlags() and then has the panel act on them with postFlags(). LastFlags links these
 * steps, since the panel redraws its lamps only when the flags differ from it, and Show() resets
 * it to -1. Each test gets a fresh window and panel.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <chrono>
#include <tuple>
#include <vector>

#include "app/live/FormVisualizza.h"
#include "app/live/LiveWindowRules.h"
#include "controls/base/ChildLabel.h"
#include "controls/painted/gauge/ZulGauge.h"
#include "device/link/DeviceEventCodes.h"
#include "device/values/TZulPacketData.h"
#include "platform/system/WindowMessages.h"
#include "tests/app/WindowOnModule.h"

namespace {

using app::TFormVisualizza;

// The panel beside the main window of a module, with the numbered texts.
class Panel : public ::testing::Test {
protected:
    // Posts the event and delivers it at once, so the panel has handled it when this returns.
    void postFlags(int code = deFlagsChanged) {
        platform::postWindowMessage(&panel, platform::WM_DEVICE_EVENT, 0, code);
        WindowOnModule::deliver();
    }
    // Changes only the stored value. The lamps stay as they are until postFlags() tells the panel.
    void setFlags(int flags) { on.serial().ValueAs<TZulPacketData>(u"Flags")->InitData(flags); }
    QWidget& lamp(int index, const char* colour) {
        return *panel.component(QStringLiteral("Led%1%2").arg(index).arg(QLatin1String(colour)));
    }
    // Lamp by lamp: red for lit, grey for dark; exactly one of them shown.
    std::vector<bool> litLamps() {
        // isHidden() is used because it reports a lamp's own state. isVisible() would be false for
        // every lamp while the panel itself is not shown, as in most of the lamp tests.
        std::vector<bool> lit;
        for (int i = 0; i < app::kLampCount; ++i) {
            const bool red = !lamp(i, "Red").isHidden();
            EXPECT_NE(red, !lamp(i, "Gray").isHidden()) << "lamp " << i;
            lit.push_back(red);
        }
        return lit;
    }
    QWidget& captionLabelOf(const char* name) {
        // The caption is a sibling of its value and is named after it: TPSReal has TPSRealLabel
        // under the same parent.
        QWidget* value = panel.component(QString::fromLatin1(name));
        return *value->parentWidget()->findChild<controls::TChildLabel*>(QString::fromLatin1(name) +
                                                                         QStringLiteral("Label"));
    }

    // Must stay declared before `panel`, which is built from it and has to be destroyed first.
    WindowOnModule on;
    TFormVisualizza panel{on.serial(), on.window()};
};

TEST_F(Panel, IsBuiltAsAFloatingToolWindowWithEveryPartNamedAndSized) {
    // Although the main window is passed to its constructor, the panel is no child of it and
    // floats as a window of its own.
    EXPECT_EQ(panel.parent(), nullptr);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(panel.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(panel.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The panel is a member of the fixture, so deleting itself on close would free memory that
    // does not belong to the heap.
    EXPECT_FALSE(panel.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.pos(), QPoint(100, 200));
    const struct {
        const char* name;
        const char* kind;
        QSize size;
    } parts[] = {
        {"GaugeGiri", "controls::TZULGauge", {200, 200}},
        {"GaugeGiriOld", "controls::TZULGauge", {200, 200}},
        {"GaugeTrimmer", "controls::TZULGauge", {143, 143}},
        {"PanelTPS", "QFrame", {257, 74}},
        {"PanelAnticipo", "QFrame", {257, 63}},
        {"PanelFlags", "QFrame", {230, 132}},
        {"ProgressBarTPS", "QProgressBar", {225, 30}},
        {"Led0Red", "QLabel", {23, 23}},
        {"Led3Gray", "QLabel", {23, 23}},
        {"AnticipoFonica", "controls::TZulLabel", {95, 28}},
        {"TPSReal", "controls::TZulLabel", {95, 28}},
        {"Sfasamento2", "controls::TZulLabel", {70, 24}},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        QWidget* widget = panel.component(QString::fromLatin1(part.name));
        ASSERT_NE(widget, nullptr);
        // Compares the exact class, so a base class or a subclass in its place also fails.
        EXPECT_STREQ(widget->metaObject()->className(), part.kind);
        EXPECT_EQ(widget->size(), part.size);
    }
    for (const char* name :
         {"LabelGiri", "LabelTrimmer", "Labelrpm", "LabelSincronizzazione", "LabelApprendifase1",
          "LabelApprendifase2", "LabelAnticipo", "AnticipoFonica", "AnticipoFase1", "TPSReal",
          "Sfasamento1", "Sfasamento2"})
        EXPECT_NE(panel.component<QLabel>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(panel.component(QStringLiteral("Labelrpm"))->isHidden());
    const QFont speed = panel.component(QStringLiteral("LabelGiri"))->font();
    EXPECT_EQ(std::tuple(speed.family(), speed.pixelSize(), speed.bold()),
              std::tuple(QStringLiteral("Tahoma"), 19, false));
    EXPECT_FALSE(panel.component(QStringLiteral("GaugeTrimmer"))->isEnabled());
    // The old gauge still exists under its name but is parked far to the left of the visible area.
    EXPECT_LT(panel.component(QStringLiteral("GaugeGiriOld"))->x(), -10000);
    EXPECT_EQ(panel.component<QProgressBar>(QStringLiteral("ProgressBarTPS"))->value(), 0);
    // A new panel has all four lamps dark, each with its grey picture shown.
    EXPECT_EQ(litLamps(), std::vector<bool>(4, false));
    auto* rpm = panel.component<controls::TZULGauge>(QStringLiteral("GaugeGiri"));
    EXPECT_EQ(rpm->MaxValue(), 9000);
    EXPECT_EQ(std::tuple(rpm->AngoloWidthLancetta(), rpm->Raggio(), rpm->RaggioPallino()),
              std::tuple(30, 40, 10));
    auto* trimmer = panel.component<controls::TZULGauge>(QStringLiteral("GaugeTrimmer"));
    EXPECT_EQ(std::tuple(trimmer->MaxValue(), trimmer->StartAngle(), trimmer->EndAngle()),
              std::tuple(255, 0, 315));
    EXPECT_EQ(std::tuple(trimmer->AngoloWidthLancetta(), trimmer->Raggio(),
                         trimmer->RaggioPallino(), trimmer->CentroX(), trimmer->CentroY()),
              std::tuple(22, 22, 20, 71, 71));
    EXPECT_EQ(trimmer->ColoreLancetta(), controls::clGray);
}

TEST_F(Panel, ShowingCaptionsItHidesThePhaseValuesAndSetsTheRpmArc) {
    auto* rpm = panel.component<controls::TZULGauge>(QStringLiteral("GaugeGiri"));
    // A wrong arc and stale flags are planted first, so the 45 to 315 and the -1 expected at the
    // end can only come from Show().
    rpm->SetStartAngle(0);
    rpm->SetEndAngle(10);
    panel.LastFlags = 20;
    panel.Show();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("T254"));
    // The numbered texts make each caption identify its own entry: a caption taken from the
    // neighbouring entry would show another number.
    const std::pair<const char*, const char*> captions[] = {{"LabelSincronizzazione", "T243"},
                                                            {"LabelApprendifase1", "T244"},
                                                            {"LabelApprendifase2", "T245"},
                                                            {"LabelAnticipo", "T246"}};
    for (const auto& [name, text] : captions)
        EXPECT_EQ(panel.component<QLabel>(QString::fromLatin1(name))->text(),
                  QString::fromLatin1(text))
            << name;
    const struct {
        const char* name;
        const char* caption;
        bool shown;
    } values[] = {{"Sfasamento1", "T247", false},
                  {"Sfasamento2", "T248", false},
                  {"AnticipoFonica", "T249", true},
                  {"AnticipoFase1", "T250", false},
                  {"TPSReal", "T251", true}};
    for (const auto& value : values) {
        SCOPED_TRACE(value.name);
        auto* label = panel.component<QLabel>(QString::fromLatin1(value.name));
        // The caption goes beside the value, which keeps its own text.
        EXPECT_EQ(label->text(), QStringLiteral("----"));
        EXPECT_EQ(static_cast<QLabel&>(captionLabelOf(value.name)).text(),
                  QString::fromLatin1(value.caption));
        // isVisible() is meaningful here because the panel is shown. The value and its caption
        // must appear or stay away together.
        EXPECT_EQ(label->isVisible(), value.shown);
        EXPECT_EQ(captionLabelOf(value.name).isVisible(), value.shown);
        // Beside the value, never over it.
        EXPECT_LT(captionLabelOf(value.name).geometry().right(), label->x());
    }
    EXPECT_EQ(std::pair(rpm->StartAngle(), rpm->EndAngle()), std::pair(45, 315));
    // None of the flag values used in these tests is -1, so the first flags event after a show
    // always redraws the lamps.
    EXPECT_EQ(panel.LastFlags, -1);
}

TEST_F(Panel, LampsFollowTheirFlagBitsOnlyWhenTheFlagsChange) {
    // Lamp 0 follows 0x04 and lamp 3 follows 0x02, while 0x08 and 0x10 together light lamps 1 and
    // 2; bit 0 has no lamp. 0x1E is the sum of those four bits. The steps share one panel, so each
    // also proves that lamps lit before go dark again.
    const struct Step {
        const char* what;
        int flags;
        std::vector<bool> lit;
    } steps[] = {
        {"bit 0 alone", 0x01, {false, false, false, false}},
        {"synchronisation", 0x04, {true, false, false, false}},
        {"every lamp bit", 0x1E, {true, true, true, true}},
        {"learning phases", 0x18, {false, true, true, false}},
        {"advance", 0x02, {false, false, false, true}},
        {"none", 0x00, {false, false, false, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        setFlags(step.flags);
        postFlags();
        EXPECT_EQ(litLamps(), step.lit);
        EXPECT_EQ(panel.LastFlags, step.flags);
    }
}

TEST_F(Panel, TheSameFlagsAgainLeaveTheLampsAloneUntilTheNextShow) {
    setFlags(0x04);
    postFlags();
    // Lamp 0 is switched by hand against its flag. If the repeated event redrew the lamps, red
    // would come back, so its staying hidden proves that equal flags are skipped.
    lamp(0, "Red").hide();
    lamp(0, "Gray").show();
    postFlags();
    EXPECT_TRUE(lamp(0, "Red").isHidden());

    // Showing resets LastFlags, so the same 0x04 counts as a change and repairs the lamp.
    panel.Show();
    postFlags();
    EXPECT_EQ(litLamps(), std::vector<bool>({true, false, false, false}));
}

TEST_F(Panel, OnlyTheFlagsEventMovesTheLampsAndEachWaitsOneMillisecond) {
    setFlags(0x04);
    // Only pauses made after this point are compared, so any that building the window caused do
    // not count.
    const std::size_t sleepsBefore = on.under.clock.sleeps().size();
    // An event with another code must leave everything alone: no lamp, no LastFlags and no pause.
    postFlags(deFlagsChanged + 1);
    EXPECT_EQ(litLamps(), std::vector<bool>(4, false));
    EXPECT_EQ(panel.LastFlags, -1);
    EXPECT_EQ(on.under.clock.sleeps().size(), sleepsBefore);
    // The second event brings the same flags and moves no lamp, yet it still waits. Two events
    // therefore record two pauses of 1 ms.
    postFlags();
    postFlags();
    const std::vector<std::chrono::milliseconds> waits(
        on.under.clock.sleeps().begin() + std::ptrdiff_t(sleepsBefore),
        on.under.clock.sleeps().end());
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(2, std::chrono::milliseconds(1)));
}

TEST_F(Panel, ALitLampShowsRed) {
    // Show() comes before the flags because it resets LastFlags, and the grabbed picture should
    // hold the state after the event.
    panel.Show();
    setFlags(0x04);
    postFlags();
    const QImage shot = panel.grab().toImage();
    QWidget& led = lamp(0, "Red");
    // The lamp's centre is converted to panel coordinates, as the picture covers the whole panel.
    // The limits allow for a shaded lamp rather than one exact red.
    const QColor centre = shot.pixelColor(led.mapTo(&panel, led.rect().center()));
    EXPECT_GT(centre.red(), 150);
    EXPECT_LT(centre.green(), 100);
    EXPECT_LT(centre.blue(), 100);
}

TEST_F(Panel, ArrangesItselfVerticallyAndHorizontally) {
    // The third row repeats the first, so returning from the horizontal arrangement must restore
    // every position and not just shift what is there.
    const struct {
        bool vertical;
        int gaugeGiri, labelRpm, labelGiri;
        QPoint labelTrimmer, gaugeTrimmer, panelTps, panelAnticipo, panelFlags;
        QSize window;
    } arrangements[] = {
        {true, 31, 90, 102, {205, 327}, {60, 215}, {0, 360}, {0, 440}, {16, 503}, {263, 655}},
        {false, 3, 62, 75, {74, 360}, {30, 215}, {177, 273}, {177, 215}, {204, 36}, {443, 390}},
        {true, 31, 90, 102, {205, 327}, {60, 215}, {0, 360}, {0, 440}, {16, 503}, {263, 655}},
    };
    // The gauge and its number move only sideways; their heights are taken before the first
    // arrangement and must hold through all of them.
    const int gaugeTop = panel.component(QStringLiteral("GaugeGiri"))->y();
    const int numberTop = panel.component(QStringLiteral("LabelGiri"))->y();
    for (const auto& a : arrangements) {
        SCOPED_TRACE(a.vertical);
        // The flags panel is squeezed to a height of 10 first, so its full height afterwards must
        // have been set by the arrangement.
        panel.component(QStringLiteral("PanelFlags"))->resize(230, 10);
        panel.SetVerticalLayout(a.vertical);
        const auto at = [&](const char* name) {
            return panel.component(QString::fromLatin1(name))->pos();
        };
        EXPECT_EQ(at("GaugeGiri"), QPoint(a.gaugeGiri, gaugeTop));
        EXPECT_EQ(at("Labelrpm").x(), a.labelRpm);
        EXPECT_EQ(at("LabelGiri"), QPoint(a.labelGiri, numberTop));
        EXPECT_EQ(at("LabelTrimmer"), a.labelTrimmer);
        EXPECT_EQ(at("GaugeTrimmer"), a.gaugeTrimmer);
        EXPECT_EQ(at("PanelTPS"), a.panelTps);
        EXPECT_EQ(at("PanelAnticipo"), a.panelAnticipo);
        EXPECT_EQ(at("PanelFlags"), a.panelFlags);
        EXPECT_EQ(panel.component(QStringLiteral("PanelFlags"))->height(), app::kPanelFlagsHeight);
        EXPECT_EQ(panel.size(), a.window);
    }
}

TEST_F(Panel, PlacesEachCoordinateOnlyWhereTheWindowStaysOnTheScreen) {
    // The offscreen screen is 1280 x 1024; the horizontal window is 443 x 390.
    const struct {
        QPoint asked, placed;
    } cases[] = {
        {{837, 634}, {837, 634}},  // both far edges exactly on the screen's
        {{838, 634}, {5, 634}},    // one pixel over on the right keeps the left
        {{837, 635}, {837, 6}},    // one pixel over at the bottom keeps the top
        {{900, 700}, {5, 6}},
        {{-50, -60}, {-50, -60}},  // only the right and bottom edges are checked
    };
    // The cases are worked out for the horizontal size, so that arrangement has to be set first.
    panel.SetVerticalLayout(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asked.x() << "," << c.asked.y());
        // Every case starts from 5, 6, so a refused coordinate can be recognised by keeping that
        // number.
        panel.move(5, 6);
        panel.PlaceOnScreen(c.asked.x(), c.asked.y());
        EXPECT_EQ(panel.pos(), c.placed);
    }
}

// Counts the scope events with the panel's closing code that reach a window.
class ScopeEventCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        // The type is checked before the cast, as only an event of that kind may be read as a
        // WindowMessage.
        if (platform::WindowMessage::messageOf(*event) == platform::WM_SCOPE_EVENT) {
            const auto& message = static_cast<const platform::WindowMessage&>(*event);
            if (message.wParam() == 0 && message.lParam() == 7)
                ++closings;
            else
                ++others;
        }
        // Returning false lets the event go on to the window, so counting does not change what the
        // window does.
        return false;
    }
    int closings = 0;
    int others = 0;
};

TEST_F(Panel, ClosingHidesItAndTellsTheMainWindowOncePerClose) {
    ScopeEventCounter counter;
    on.window().installEventFilter(&counter);
    for (int close = 1; close <= 2; ++close) {
        panel.Show();
        EXPECT_TRUE(panel.close());
        // Checked without delivering the queue, so the message must have reached the window before
        // close() returned.
        EXPECT_EQ(counter.closings, close);
        EXPECT_TRUE(panel.isHidden());
    }
    panel.Show();
    // Hiding is not closing and must send nothing. The queue is delivered here, so a posted
    // message would be counted too.
    panel.Hide();
    WindowOnModule::deliver();
    EXPECT_EQ(counter.closings, 2);
    EXPECT_EQ(counter.others, 0);
    // After two closes and a hide the panel must still own its gauge, as it is shown again and
    // again.
    EXPECT_EQ(panel.component(QStringLiteral("GaugeGiri"))->parent(), &panel);
}

TEST_F(Panel, TheThrottleBarClampsWhatThePollWrites) {
    auto* bar = panel.component<QProgressBar>(QStringLiteral("ProgressBarTPS"));
    // QProgressBar ignores a value outside its range and keeps the old one. Without clamping, -5
    // after 50 would leave the bar at 50 instead of 0, so the order of the cases matters.
    const std::pair<int, int> cases[] = {{50, 50}, {-5, 0}, {140, 100}, {100, 100}};
    for (const auto& [written, shown] : cases) {
        panel.setProgressBarTPSPosition(written);
        EXPECT_EQ(bar->value(), shown) << written;
    }
}

}  // namespace
