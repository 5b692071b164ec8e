/*
 * Follows a language change from the click to everything that shows it: the stored setting, the
 * translator, the marks on menus and flag buttons, the status bar, the captions and the values
 * bound to the module. Most tests build a window through the fixture, connect it when the module
 * matters, click a flag button and read the result from the widgets. The last test instead starts
 * the real program on the demo data. Tests that expect a formatted date change the process-wide
 * default locale and put it back at the end.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <array>
#include <functional>
#include <vector>

#include "app/main/StatusBarPanels.h"
#include "app/startup/Startup.h"
#include "controls/base/ChildLabel.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/Translator.h"
#include "device/files/settings/TZulRegistryData.h"
#include "device/link/DeviceEventCodes.h"
#include "device/values/TZulSerialData.h"
#include "platform/system/DataClient.h"
#include "platform/system/WindowMessages.h"
#include "tests/app/DemoDataFolder.h"
#include "tests/app/FormMainUnderTest.h"
#include "tests/app/WindowOnModule.h"
#include "tests/support/InMemorySettings.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// The main window with three languages, on a module of the given profile.
class Switching : public ::testing::Test {
protected:
    // May be called again within one test, as the status bar test does for each module type;
    // references from an earlier call must not be used afterwards.
    app::TFormMain& create(std::optional<protozul::Profile> profile = std::nullopt) {
        FormMainUnderTest::Options options;
        options.languages = switchingCatalogue();
        options.profile = std::move(profile);
        return under.create(options);
    }
    void connect(app::TFormMain& window) {
        window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
        // Lets the events posted while connecting arrive before the test looks at the window.
        WindowOnModule::deliver();
    }
    int storedLanguage() const {
        return under.serial->ZulRegistryData().GetIntData(QStringLiteral("Language"));
    }
    // Which language each mark shows: the pop-up menu's items, the language menu's items and
    // the pressed flag buttons, as the indexes of the checked ones.
    static std::vector<int> checked(const QList<QAction*>& items) {
        // Looks at every action of the menu, so a checked entry that is no language would add an
        // extra number and fail the comparison.
        std::vector<int> languages;
        for (const QAction* item : items) {
            if (item->isChecked())
                languages.push_back(item->data().toInt());
        }
        return languages;
    }
    std::vector<int> pressedButtons(app::TFormMain& window) const {
        std::vector<int> languages;
        for (int n = 0; n < 3; ++n) {
            if (window.component<QToolButton>(QStringLiteral("ButtonLingua%1").arg(n))->isChecked())
                languages.push_back(n);
        }
        return languages;
    }
    // Comparing with a list of one language also proves that the previous language lost its mark
    // in all three places.
    void expectMarksOn(app::TFormMain& window, int language) {
        const std::vector<int> expected{language};
        EXPECT_EQ(checked(window.PopupMenu().actions()), expected);
        EXPECT_EQ(checked(window.MenuLingua().actions()), expected);
        EXPECT_EQ(pressedButtons(window), expected);
    }

    FormMainUnderTest under;
};

TEST_F(Switching, AFlagButtonOrAMenuItemStoresTheLanguageAndMovesEveryMark) {
    app::TFormMain& window = create();
    const struct {
        const char* what;
        std::function<void()> choose;
        int language;
    } choices[] = {
        {"flag button 1",
         [&] { window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->click(); }, 1},
        {"pop-up item 2",
         [&] { window.PopupMenu().actions().at(window.LanguageMenuBase + 2)->trigger(); }, 2},
        {"language menu item 0", [&] { window.MenuLingua().actions().at(0)->trigger(); }, 0},
    };
    // The languages go 1, 2, 0, so each choice moves away from the one before it.
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.what);
        choice.choose();
        EXPECT_EQ(storedLanguage(), choice.language);
        EXPECT_EQ(under.translator->CurrentLanguage(), choice.language);
        expectMarksOn(window, choice.language);
        // Stored for the next start, not only in memory.
        TZulRegistryData stored;
        // A second object on the same key sees only what was really stored, not the values the
        // window's own object holds in memory.
        stored.SetKeyName(under.serial->ZulRegistryData().KeyName());
        // Begins at -1, which is none of the choices, so a value that was never loaded cannot pass
        // for language 0.
        stored.SetIntegerDataList({QStringLiteral("Language=-1")});
        stored.LoadData();
        EXPECT_EQ(stored.GetIntData(QStringLiteral("Language")), choice.language);
    }
}

TEST_F(Switching, AStoredLanguageBeyondTheCatalogueLeavesTheTranslatorAndTheMarksFollowIt) {
    app::TFormMain& window = create();
    window.component<QToolButton>(QStringLiteral("ButtonLingua2"))->click();
    // Setting the button by code is not a click: it moves the pressed mark to 0 while the
    // translator stays on 2, so the marks have something to correct.
    window.component<QToolButton>(QStringLiteral("ButtonLingua0"))->setChecked(true);
    // The catalogue has languages 0 to 2, so 5 cannot be applied; the translator keeps 2, and the
    // marks must follow the translator, not the setting.
    under.serial->ZulRegistryData().SetIntData(QStringLiteral("Language"), 5);
    window.ApplyLanguage();
    EXPECT_EQ(under.translator->CurrentLanguage(), 2);
    expectMarksOn(window, 2);
}

// Panel 0 holds the connection text and panel 2 the configuration. Both are filled by hand first,
// so the test can tell a cleared panel from one left alone.
TEST_F(Switching, OfflineTheConnectionPanelEmptiesAndTheConfigurationPanelStays) {
    app::TFormMain& window = create();
    window.StatusBarMain().SetPanelText(0, QStringLiteral("old"));
    window.StatusBarMain().SetPanelText(2, QStringLiteral("kept"));
    window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->click();
    EXPECT_EQ(window.StatusBarMain().PanelText(0), QString());
    EXPECT_EQ(window.StatusBarMain().PanelText(2), QStringLiteral("kept"));
}

TEST_F(Switching, OnlineTheStatusBarTakesTheNewLanguageAndATimingModuleItsConfiguration) {
    // A default-constructed locale copies the current default, which is kept here to be restored
    // at the end.
    const QLocale before;
    // Fixes the short date format, so 15 January 2026 reads 15.01.26 on any machine.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Dates are whole days counted from 30 December 1899, which makes this one 46037; 0 stands for
    // no date.
    const int jan15 = int(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 15)));
    const struct {
        const char* what;
        std::uint8_t type;
        int date;
        const char* configuration;
    } cases[] = {
        {"timing module without a date", 60, 0, "Demo"},
        {"timing module with its date", 60, jan15, "Demo  (15.01.26)"},
        {"module of another family", 89, jan15, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::TFormMain& window = create(moduleProfile(c.type, 4));
        connect(window);
        ASSERT_TRUE(under.serial->Identity.DeviceOnline);
        under.serial->ConfigurationName = QStringLiteral("Demo");
        window.ConfigurationDate = c.date;
        // Shows that the panel is really rewritten: a timing module replaces this text, and the
        // module of type 89 empties it even though a name and a date are set.
        window.StatusBarMain().SetPanelText(2, QStringLiteral("before"));
        window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->click();
        EXPECT_EQ(window.StatusBarMain().PanelText(0), QStringLiteral("L1:4"));
        EXPECT_EQ(window.StatusBarMain().PanelText(2), QString::fromLatin1(c.configuration));
    }
    // The default locale belongs to the whole process, so later tests would format their dates in
    // German without this.
    QLocale::setDefault(before);
}

// The configuration name event of a timing module shows the date only when there is one.
TEST_F(Switching, TheConfigurationNameEventShowsNoDateForDayZero) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    app::TFormMain& window = create(moduleProfile(60, 4));
    connect(window);
    under.serial->ConfigurationName = QStringLiteral("Demo");
    const int jan15 = int(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 15)));
    const std::pair<int, const char*> cases[] = {{0, "Demo"}, {jan15, "Demo  (15.01.26)"}};
    for (const auto& [date, shown] : cases) {
        // The date travels as the event's value, while the name comes from the serial module's
        // ConfigurationName.
        platform::postWindowMessage(&window, platform::WM_DEVICE_EVENT, date, deConfigurationName);
        WindowOnModule::deliver();
        EXPECT_EQ(window.StatusBarMain().PanelText(2), QString::fromLatin1(shown)) << date;
    }
    QLocale::setDefault(before);
}

// Counts notices whatever they carry; for the test below one notice means one redraw of the bound
// value.
class NoticeCounter final : public platform::DataClient {
public:
    void dataMessage(int, quintptr, qint64) override { ++notices; }
    int notices = 0;
};

TEST_F(Switching, EveryApplyRedrawsABoundValueOnceAndWritesNothingToTheModule) {
    app::TFormMain& window = create(moduleProfile(60, 4));
    connect(window);
    NoticeCounter client;
    auto* value = under.serial->ValueAs<TZulSerialData>(u"AnticipoAttuale");
    value->AddClient(&client);
    // Removes the calls made by connecting, so only those caused by the language changes are
    // judged.
    under.protocol->log().clear();
    // Language 1 comes twice because choosing the current language again must redraw the value
    // too.
    for (int language : {1, 1, 2}) {
        const int before = client.notices;
        window.component<QToolButton>(QStringLiteral("ButtonLingua%1").arg(language))->click();
        EXPECT_EQ(client.notices, before + 1) << language;
    }
    // A redraw that went back through the value's write path would show up here as a write to the
    // module.
    EXPECT_EQ(writesIn(under.protocol->log()), 0u);
    // The client is a local object and the value outlives it, so it must be taken off before the
    // test ends.
    value->RemoveClient(&client);
}

QString tabTextOf(app::TFormMain& window, const char* pageName) {
    QWidget* page = window.component(QString::fromLatin1(pageName));
    // Climbs the parents because a page's direct parent is the tab widget's inner stack, not the
    // tab widget itself. A page inside no tab widget gives an empty text.
    for (QWidget* parent = page->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(parent))
            return tabs->tabText(tabs->indexOf(page));
    }
    return QString();
}

// The expected texts all start with L1, for the language chosen by the click. A caption rebuilt
// before the translator switched would still carry the old language.
TEST_F(Switching, EveryCaptionTakesTheNewLanguageAfterTheTranslatorSwitched) {
    app::TFormMain& window = create();
    auto* relay =
        window.component<controls::TZulComboBox>(QStringLiteral("ZulComboEccitazioneRele"));
    controls::TChildLabel* relayCaption = relay->ComboLabel();
    // Unbound, the combo shows the choice the rebuild keeps rather than its number's value.
    relay->SetNumber(nullptr);
    // A choice other than the first, so that a rebuild which resets the list to its start is
    // noticed below.
    relay->setCurrentIndex(1);
    auto* grid = window.component<controls::TZulGrid>(QStringLiteral("MappaResistenze"));
    window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->click();

    auto* bar = window.component<controls::TButtonImage>(QStringLiteral("ButtonImageEmulatori"));
    EXPECT_EQ(bar->Caption(), QStringLiteral("L1:62"));
    EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("MenuLingua"))->title(),
              QStringLiteral("L1:214"));
    EXPECT_EQ(window.action(QStringLiteral("ActionShowRealTime"))->text(),
              QStringLiteral("L1:252"));
    EXPECT_EQ(window.action(QStringLiteral("MenuVerticalPanel"))->text(), QStringLiteral("L1:256"));
    EXPECT_EQ(tabTextOf(window, "TabSheetConf313N"), QStringLiteral("L1:215"));
    EXPECT_EQ(relayCaption->Caption(), QStringLiteral("L1:259"));
    // The items are replaced, not added to the old ones, and the chosen index survives the
    // rebuild.
    EXPECT_EQ(relay->count(), 3);
    EXPECT_EQ(relay->itemText(0), QStringLiteral("L1:260"));
    EXPECT_EQ(relay->currentIndex(), 1);
    EXPECT_EQ(grid->ReferenceText(), QStringLiteral("L1:125"));
    EXPECT_EQ(grid->RowReferences().Descriptions(), QStringList{QStringLiteral("L1:126")});
    EXPECT_TRUE(grid->MsgStrings().contains(QStringLiteral("Caption=L1:21")));
    EXPECT_TRUE(grid->MsgStrings().contains(QStringLiteral("Mode3=L1:25")));
    for (const QStringList& reference :
         {grid->RowReferences().MsgStrings(), grid->ColReferences().MsgStrings()}) {
        EXPECT_TRUE(reference.contains(QStringLiteral("Caption=L1:15")));
        EXPECT_TRUE(reference.contains(QStringLiteral("SortError=L1:20")));
    }

    // The same language again still rewrites what was changed meanwhile.
    bar->SetCaption(QStringLiteral("by hand"));
    window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->click();
    EXPECT_EQ(bar->Caption(), QStringLiteral("L1:62"));
}

// The program on the demo data folder, with the catalogue the build compiles: each flag turns the
// bar and the menus into that language's own texts.
TEST(RealCatalogue, EachFlagButtonTurnsTheBarIntoItsLanguage) {
    // The folder, settings and dialogs are declared before the program, so they are in place when
    // it starts and are destroyed only after it.
    DemoDataFolder data;
    testing_support::InMemorySettings settings;
    testing_support::ScriptedDialogs dialogs;
    app::StartedProgram program = app::startUp(data.programFile());
    app::TFormMain& window = *program.formMain;
    const auto caption = [&](const char* button) {
        return window.component<controls::TButtonImage>(QString::fromLatin1(button))->Caption();
    };
    // English comes first and Italian second, so the Italian round has to change texts that the
    // English round has just checked.
    const struct {
        const char* flag;
        const char* processors;
        const char* load;
        const char* exit;
        const char* connection;
    } languages[] = {
        {"ButtonLingua1", "Advance processors", "Load configuration", "Exit", "&Connection"},
        {"ButtonLingua0", "Variatori", "Carica Configurazione", "Esci", "&Connessione"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.flag);
        window.component<QToolButton>(QString::fromLatin1(language.flag))->click();
        EXPECT_EQ(caption("ButtonImageVariatori"), QString::fromUtf8(language.processors));
        EXPECT_EQ(caption("ButtonImageCaricaConf"), QString::fromUtf8(language.load));
        EXPECT_EQ(caption("ButtonImageEsci"), QString::fromUtf8(language.exit));
        EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("MenuConnessione"))->title(),
                  QString::fromUtf8(language.connection));
    }
}

}  // namespace
