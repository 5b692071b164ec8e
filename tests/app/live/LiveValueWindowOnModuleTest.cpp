/*
 * Runs the live value panel beside a main window on a simulated module and compares what it shows
 * with the decoded data, the settings file and the shipped languages. WindowWithPanel plugs the
 * panel into both the main window and the serial data and unplugs it again before anything is
 * destroyed. A poll is made by firing the serial timer and then delivering the queued messages.
 * The settings test plugs its panels in by hand, because it has to write the file before the
 * window is created and then create a second window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "app/live/FormVisualizza.h"
#include "controls/painted/gauge/ZulGauge.h"
#include "device/files/ini/MemIniData.h"
#include "device/values/TZulPacketData.h"
#include "platform/text/NumberText.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/app/FormMainUnderTest.h"
#include "tests/app/PageFinish.h"
#include "tests/app/WindowOnModule.h"

namespace {

using app::TFormVisualizza;

// The main window on the demo data folder's module with the panel plugged in, as start-up does it.
struct WindowWithPanel {
    // The panel is built from the serial data and the window inside `on`, so `on` must stay
    // declared before `panel`.
    explicit WindowWithPanel(std::optional<platform::LanguageFile> languages = std::nullopt)
        : on(protozul::defaultProfile(), std::move(languages)), panel(on.serial(), on.window()) {
        on.window().setLiveValueWindow(&panel);
        on.serial().setLiveValueWindow(&panel);
    }
    // The body runs before the members are destroyed, and `panel` then goes before `on`. Without
    // the unplugging, both would be left holding a pointer to a panel that no longer exists.
    ~WindowWithPanel() {
        on.serial().setLiveValueWindow(nullptr);
        on.window().setLiveValueWindow(nullptr);
    }
    // The window and the serial data hold the address of this very panel, so a copy would contain
    // one that is not plugged in.
    WindowWithPanel(const WindowWithPanel&) = delete;
    WindowWithPanel& operator=(const WindowWithPanel&) = delete;

    void connect() {
        on.window().ActionConnectExecute(on.window().action(QStringLiteral("ActionConnect")));
        WindowOnModule::deliver();
    }
    void trigger(const char* action) {
        on.window().action(QString::fromLatin1(action))->trigger();
        WindowOnModule::deliver();
    }

    WindowOnModule on;
    TFormVisualizza panel;
};

TEST(LiveValuesOnModule, EveryPollMovesTheGaugesNumbersAndBarWhetherShownOrNot) {
    WindowWithPanel live;
    auto* rpmGauge = live.panel.component<controls::TZULGauge>(QStringLiteral("GaugeGiri"));
    auto* rpmNumber = live.panel.component<QLabel>(QStringLiteral("LabelGiri"));
    auto* trimmer = live.panel.component<controls::TZULGauge>(QStringLiteral("GaugeTrimmer"));
    auto* trimmerVolts = live.panel.component<QLabel>(QStringLiteral("LabelTrimmer"));
    auto* bar = live.panel.component<QProgressBar>(QStringLiteral("ProgressBarTPS"));
    // The bound labels, hidden ones too, follow their data on every decode.
    const std::tuple<const char*, const char16_t*, const char*> boundValues[] = {
        {"AnticipoFonica", u"AnticipoAttuale", "##0 °"},
        {"AnticipoFase1", u"AnticipoFase1", "##0 °"},
        {"TPSReal", u"TPSReal", "0.00 V"},
        {"Sfasamento1", u"Sfasamento1", "##0 °"},
        {"Sfasamento2", u"Sfasamento2", "##0 °"}};
    // Before the first decode the bound labels hold their placeholder, so the values checked later
    // must have come from polls.
    for (const auto& [label, datum, format] : boundValues)
        EXPECT_EQ(live.panel.component<QLabel>(QString::fromLatin1(label))->text(),
                  QStringLiteral("----"))
            << label;
    // Showing the window applies the stored language, and that redraws every bound value.
    live.on.window().show();
    live.connect();
    std::set<int> speeds;
    std::set<int> positions;
    std::set<QString> advances;
    // The first 30 polls run with the panel hidden and the rest with it shown, and both halves
    // must pass the same checks.
    for (int tick = 0; tick < 60; ++tick) {
        SCOPED_TRACE(tick);
        if (tick == 30)
            live.trigger("ActionShowRealTime");
        EXPECT_EQ(live.panel.isVisible(), tick >= 30);
        live.on.under.serialTimer->fire();
        WindowOnModule::deliver();
        const int rpm = live.on.serial().ValueAs<TZulPacketData>(u"GiriAttuali")->GetInt();
        // Speeds below 500 are shown as standstill: 499 gives 0 and 500 gives 500.
        const int shown = rpm < 500 ? 0 : rpm;
        EXPECT_EQ(rpmGauge->Value(), shown);
        EXPECT_EQ(rpmNumber->text(), QString::number(shown));
        auto* tps = live.on.serial().ValueAs<TZulPacketData>(u"TPSReal");
        // The bar covers 5 V in 100 steps and drops fractions: 2.5 V gives 250 * 0.2 = 50. Values
        // beyond the ends are held at 0 and 100.
        EXPECT_EQ(bar->value(), std::clamp(int(tps->GetDouble() * 100 * 0.2), 0, 100));
        auto* trimmerValue = live.on.serial().ValueAs<TZulPacketData>(u"TrimmerReal");
        // The trimmer's dial runs against its raw value, so raw 0 stands at 255 and raw 255 at 0.
        EXPECT_EQ(trimmer->Value(), 255 - trimmerValue->Raw());
        EXPECT_TRUE(trimmerVolts->text().endsWith(QStringLiteral(" V")));
        for (const auto& [label, datum, format] : boundValues) {
            const double value = live.on.serial().ValueAs<TZulPacketData>(datum)->GetDouble();
            EXPECT_EQ(live.panel.component<QLabel>(QString::fromLatin1(label))->text(),
                      platform::formatFloat(QString::fromUtf8(format), value))
                << label;
        }
        speeds.insert(shown);
        positions.insert(bar->value());
        advances.insert(live.panel.component<QLabel>(QStringLiteral("AnticipoFonica"))->text());
    }
    // The default module sweeps the engine and the throttle follows.
    EXPECT_GT(speeds.size(), 10u);
    // The checks in the loop would also pass with values that never move; these counts of distinct
    // values prove that they did.
    EXPECT_GT(positions.size(), 3u);
    EXPECT_GT(advances.size(), 3u);
}

TEST(LiveValuesOnModule, ShowingPlacesItWhereTheSettingsSayAndTheLayoutToggleResizesIt) {
    FormMainUnderTest under;
    // The file has to exist before the window is created, as its position is expected to come from
    // there.
    under.data.writeFile(QStringLiteral("Velmor.ini"),
                         "[Configuration]\r\nShowLeft=300\r\nShowTop=250\r\n");
    FormMainUnderTest::Options options;
    options.languages = numberedCatalogue();
    app::TFormMain& window = under.create(options);
    TFormVisualizza panel(*under.serial, window);
    window.setLiveValueWindow(&panel);
    under.serial->setLiveValueWindow(&panel);
    window.show();
    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    WindowOnModule::deliver();

    window.action(QStringLiteral("ActionShowRealTime"))->trigger();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.pos(), QPoint(300, 250));
    EXPECT_EQ(panel.size(), QSize(443, 390));
    EXPECT_TRUE(panel.grab().save(QStringLiteral("LiveValueWindowHorizontal.png")));

    // The toggle is triggered three times in all, so the panel ends up vertical and the value
    // saved below must be 1.
    QAction* vertical = window.action(QStringLiteral("ActionVerticalPanel"));
    vertical->trigger();
    EXPECT_EQ(panel.size(), QSize(263, 655));
    EXPECT_TRUE(panel.grab().save(QStringLiteral("LiveValueWindowVertical.png")));
    vertical->trigger();
    EXPECT_EQ(panel.size(), QSize(443, 390));
    vertical->trigger();

    // The settings keep the panel where the user left it and how it was arranged.
    panel.move(320, 260);
    // Closing the window writes the settings, so the file is read only afterwards.
    ASSERT_TRUE(window.close());
    window.setLiveValueWindow(nullptr);
    under.serial->setLiveValueWindow(nullptr);
    QFile file(under.iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TMemIniData ini(file);
    const QString section = QStringLiteral("Configuration");
    // The default of -1 makes an absent key fail, and the moved position differs from the 300 and
    // 250 written at the start, so the old entries cannot pass either.
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("ShowLeft"), -1), 320);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("ShowTop"), -1), 260);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("VerticalPanel"), -1), 1);

    app::TFormMain& next = under.create(options);
    TFormVisualizza nextPanel(*under.serial, next);
    next.setLiveValueWindow(&nextPanel);
    // Showing the main window is enough to place and arrange the new panel; neither a connection
    // nor the show action is needed.
    next.show();
    EXPECT_EQ(nextPanel.pos(), QPoint(320, 260));
    EXPECT_EQ(nextPanel.size(), QSize(263, 655));
    next.setLiveValueWindow(nullptr);
}

// In both arrangements and every language the program ships: every caption reads whole in its
// panel, and the numbers on the dials, at their widest, lie on the dials' faces clear of the
// scales' marks, numbers and red band. The pictures are for a person to look at.
TEST(LiveValuesOnModule, EveryCaptionFitsAndTheDialNumbersLieClearOfTheScales) {
    const page_finish::PageFont font;
    WindowWithPanel live(page_finish::shippedLanguages());
    live.on.window().show();
    live.connect();
    const int languages = live.on.under.translator->MaxLanguages();
    // With fewer than two languages the loop would pass without ever having switched the texts.
    ASSERT_GE(languages, 2);
    for (int language = 0; language < languages; ++language) {
        page_finish::chooseLanguage(live.on.window(), language);
        for (const bool vertical : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "language " << language << ", vertical " << vertical);
            // The panel is shown afresh for each arrangement, because Show() is where its captions
            // take the chosen language.
            live.panel.hide();
            live.panel.SetVerticalLayout(vertical);
            live.panel.Show();
            // Set after Show() and with no poll fired afterwards, so the widest numbers are still
            // there when the layout is checked.
            live.panel.setLabelGiriCaption(QStringLiteral("9000"));
            live.panel.setLabelTrimmerCaption(QStringLiteral("5.00 V"));
            WindowOnModule::deliver();
            // The horizontal arrangement lays the advance panel over the throttle panel's top
            // edge, as the window has always been laid out.
            const QStringList designed =
                vertical ? QStringList()
                         : QStringList(QStringLiteral(
                               "FormVisualizza/PanelTPS overlaps FormVisualizza/PanelAnticipo"));
            // The whole list is compared, so the horizontal arrangement must report exactly its
            // one intended overlap: a new fault fails, and so does the disappearance of the known
            // one.
            EXPECT_EQ(page_finish::finishFaults(live.panel).join(u'\n').toStdString(),
                      designed.join(u'\n').toStdString());
            page_finish::saveScreenshot(
                live.panel, QStringLiteral("LiveValues-%1-language%2")
                                .arg(QLatin1String(vertical ? "vertical" : "horizontal"))
                                .arg(language));
        }
    }
}

}  // namespace
