/*
 * Opens each listed page on a simulated module, runs some poll ticks, then goes through the
 * languages looking for layout faults and saving a picture for each. profileOf() turns a row into
 * the module's data, PageOnModule brings the page up on it, and the page_finish helpers switch
 * language, inspect and photograph. The window is sized and the ticks delivered before the first
 * inspection, so the layout is judged with polled values in place.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "controls/text/Translator.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/app/PageFinish.h"
#include "tests/app/PageOnModule.h"
#include "tests/app/ShippedScenario.h"

namespace {

struct ModulePage {
    // Names both the test and its picture files, so two rows with the same name would collide.
    const char* name;
    // A shipped scenario, or the demo module's.
    const char* scenario;
    // Takes effect only when scenario is null; a shipped scenario is used as it is.
    std::uint8_t subType;
    const char* page;
    const char* subPages;
    const char* subPage;
};

// Changes the subtype on a local copy of the default profile, which gives the demo rows their two
// variants, 1 and 6.
protozul::Profile profileOf(const ModulePage& c) {
    if (c.scenario)
        return shippedScenario(c.scenario);
    protozul::Profile demo = protozul::defaultProfile();
    demo.identity.subType = c.subType;
    return demo;
}

class AdvancePagesFinish : public ::testing::TestWithParam<ModulePage> {};

// Each advance page on its own module, at the smallest window the program supports and in
// every language it ships: nothing reaches outside its parent or covers a sibling, every
// caption and header fits. The pictures are for a person to look at; nothing compares them.
TEST_P(AdvancePagesFinish, EachLanguageFitsTheSmallestWindow) {
    const ModulePage& c = GetParam();
    // Declared before the page, so it is set up before the page's widgets exist and outlives them.
    const page_finish::PageFont font;
    PageOnModule page(
        profileOf(c), c.page, c.subPages, c.subPage, [](protozul::SimulatedModule&) {},
        page_finish::shippedLanguages());
    app::TFormMain& window = page.on.window();
    window.resize(1024, 768);
    // Events are delivered after every tick, so each poll's results can reach the page before the
    // next poll starts.
    for (int tick = 0; tick < 20; ++tick) {
        page.on.under.serialTimer->fire();
        WindowOnModule::deliver();
    }
    const QWidget& subPage = page.control(c.subPage);
    ASSERT_TRUE(subPage.isVisible());
    const int languages = page.on.under.translator->MaxLanguages();
    // Without this, a translator that loaded nothing would run the loop zero times and the test
    // would pass unchecked.
    ASSERT_GE(languages, 2);
    for (int language = 0; language < languages; ++language) {
        SCOPED_TRACE(language);
        page_finish::chooseLanguage(window, language);
        const QStringList faults = page_finish::finishFaults(subPage);
        // An EXPECT, so a page with faults still gets its picture and the remaining languages
        // still run.
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        const QString shot = page_finish::saveScreenshot(
            window, QStringLiteral("%1-language%2").arg(QString::fromLatin1(c.name)).arg(language));
        // QFileInfo gives size 0 for a file that does not exist, so this catches a failed save as
        // well as an empty one.
        EXPECT_TRUE(QFileInfo(shot).size() > 0) << "no picture of the page";
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, AdvancePagesFinish,
                         ::testing::Values(ModulePage{"Drevo40", "Tap307-40", 0, "TabSheet307_308",
                                                      "PageControl307", "TabSheetAnticipi307308"},
                                           ModulePage{"Lutrin21", "Tap308-21", 0, "TabSheet307_308",
                                                      "PageControl307", "TabSheetAnticipi307308"},
                                           ModulePage{"Quillo34", "Tap312-34", 0, "TabSheet312",
                                                      "PageControl312N", "TabSheetAnticipi312N"},
                                           ModulePage{"Tessic60", nullptr, 1, "TabSheet313",
                                                      "PageControlZul313N", "TabSheetConf313N"},
                                           ModulePage{"TapCan60", nullptr, 6, "TabSheet313",
                                                      "PageControlZul313N", "TabSheetConf313N"},
                                           ModulePage{"Tessic60Scope", nullptr, 1, "TabSheet313",
                                                      "PageControlZul313N", "TabOscilloscopio"},
                                           ModulePage{"TapCan60Scope", nullptr, 6, "TabSheet313",
                                                      "PageControlZul313N", "TabOscilloscopio"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
