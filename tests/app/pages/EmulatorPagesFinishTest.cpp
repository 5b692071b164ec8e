#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <string>

#include "controls/text/Translator.h"
#include "tests/app/PageFinish.h"
#include "tests/app/ShippedScenario.h"
#include "tests/app/WindowOnModule.h"

namespace {

struct EmulatorPage {
    const char* scenario;
    // The page a connection leaves current, or the one code makes current (no command opens the
    // level pages).
    const char* page;
    bool byCode;
    // Level-emulator status bytes shown before the pictures are taken: the key's two rows.
    std::vector<int> statuses;
};

class EmulatorPagesFinish : public ::testing::TestWithParam<EmulatorPage> {};

// Each emulator page on its shipped scenario, connected through the real command and after 20
// poll ticks, at the smallest window the program supports and in every language it ships:
// nothing reaches outside its parent or covers a sibling, every caption and header fits. The
// pictures are for a person to look at; nothing compares them.
TEST_P(EmulatorPagesFinish, EachLanguageFitsTheSmallestWindow) {
    const EmulatorPage& c = GetParam();
    const page_finish::PageFont font;
    WindowOnModule on(shippedScenario(c.scenario), page_finish::shippedLanguages());
    app::TFormMain& window = on.window();
    window.resize(1024, 768);
    window.show();
    window.activateWindow();
    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    WindowOnModule::deliver();
    ASSERT_TRUE(on.serial().Identity.DeviceOnline);
    QWidget* page = window.component(QString::fromLatin1(c.page));
    if (c.byCode)
        window.PageControlModel().setCurrentWidget(page);
    ASSERT_EQ(window.PageControlModel().currentWidget(), page);
    for (int tick = 0; tick < 20; ++tick) {
        on.under.serialTimer->fire();
        on.under.levelTimer->fire();
        WindowOnModule::deliver();
    }
    ASSERT_TRUE(page->isVisible());
    std::vector<int> statuses = c.statuses;
    if (statuses.empty())
        statuses.push_back(-1);
    const int languages = on.under.translator->MaxLanguages();
    ASSERT_GE(languages, 2);
    for (int language = 0; language < languages; ++language) {
        page_finish::chooseLanguage(window, language);
        for (const int status : statuses) {
            SCOPED_TRACE(std::to_string(language) + " status " + std::to_string(status));
            if (status >= 0)
                window.EmulatorStatus(status);
            QApplication::processEvents();
            const QStringList faults = page_finish::finishFaults(*page);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            const QString shot = page_finish::saveScreenshot(
                window,
                QStringLiteral("%1-language%2%3")
                    .arg(QString::fromLatin1(c.scenario))
                    .arg(language)
                    .arg(status >= 0 ? QStringLiteral("-status%1").arg(status) : QString()));
            EXPECT_TRUE(QFileInfo(shot).size() > 0) << "no picture of the page";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, EmulatorPagesFinish,
    ::testing::Values(EmulatorPage{"EmuPress89-1", "TabSheetEmuPress", false, {}},
                      EmulatorPage{"EmuPress89-2", "TabSheetEmuPress", false, {}},
                      EmulatorPage{"EmuLevel89-10", "TabSheetEmuLivello", true, {0x41, 0x80}},
                      EmulatorPage{"EmuLevelUsa95", "TabSheetLivelloUSA", true, {}},
                      EmulatorPage{"EmuLevel99", "TabSheetEmuLivello", true, {0x41, 0x80}}),
    [](const auto& info) {
        std::string name = info.param.scenario;
        std::erase(name, '-');
        return name;
    });

}  // namespace
