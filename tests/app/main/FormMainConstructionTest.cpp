/*
 * Checks how the main window is built and torn down: the folders, settings file, limits and layout
 * it sets up, the callbacks it withdraws, how it opens when a folder or the settings file cannot
 * be had, and what the program name and edition change. The tests go through FormMainUnderTest,
 * whose create builds the window from an Options value. Options, blocking files and dialog answers
 * must therefore be ready before create, because the behaviour under test happens during
 * construction. The data modules, dialogs and translator belong to the unit and not to the window,
 * so a test can examine them beside it or after it is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <utility>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "app/pages/PageHandlers.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/text/Translator.h"
#include "device/files/ini/MemIniData.h"
#include "device/files/settings/TZulRegistryData.h"
#include "device/values/TZulSerialData.h"
#include "tests/app/FormMainUnderTest.h"
#include "tests/support/HostileFiles.h"

namespace {

using Options = FormMainUnderTest::Options;

// Returns the entries in display order, so comparing the result with a list checks the order as
// well.
QStringList comboItems(const app::TFormMain& window, const char* name) {
    QStringList items;
    const auto* combo = window.component<QComboBox>(QString::fromLatin1(name));
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The File menu is taken as the sign for the menus as a whole.
bool menusShown(const app::TFormMain& window) {
    return window.component<QMenu>(QStringLiteral("MenuFile"))->menuAction()->isVisible();
}

TEST(FormMainConstruction, CreatesTheSubFoldersAndTheSettingsFile) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    EXPECT_TRUE(window.ConstructionComplete());
    for (const char* folder : {"Configuration", "File", "Acquisitions"})
        EXPECT_TRUE(QDir(under.dataFolder() + QLatin1String(folder)).exists()) << folder;
    EXPECT_TRUE(QFile::exists(under.iniPath()));
    EXPECT_TRUE(menusShown(window));
    EXPECT_EQ(window.PageControlModel().currentWidget()->objectName(),
              QStringLiteral("TabSheetInfo"));
    EXPECT_EQ(window.CustomerCode, 0);
}

// Built, the window ends its controls' configuration: each combo box reads its number once. The
// link is closed until the user connects, so no read reaches the module.
TEST(FormMainConstruction, EachComboBoxReadsItsNumberOnceWithoutReachingTheModule) {
    // Declared before the unit under test and so destroyed after it: the handlers installed below
    // keep a reference to this map for as long as the numbers live.
    std::map<const QObject*, int> reads;
    Options options;
    // The handlers are wrapped ahead of the window's construction, because the reads to be counted
    // happen during it. The lambda copies the earlier handler before the assignment replaces it,
    // so a read is counted under its sender and then carried out as before.
    options.beforeWindow = [&reads](TSerialDataModule& serial, TDataModuleEmuLiv& level) {
        for (const QObject* module :
             {static_cast<QObject*>(&serial), static_cast<QObject*>(&level)})
            for (TZulNumber* number : module->findChildren<TZulNumber*>())
                number->OnGetData = [&reads, previous = number->OnGetData](QObject* sender) {
                    ++reads[sender];
                    // A number may have had no handler, and an empty one must not be called.
                    if (previous)
                        previous(sender);
                };
    };
    FormMainUnderTest under;
    const app::TFormMain& window = under.create(options);

    const QList<controls::TZulComboBox*> combos = window.findChildren<controls::TZulComboBox*>();
    // The fixed count keeps the loop below from passing just because no combo box was found.
    ASSERT_EQ(combos.size(), 5);
    for (const controls::TZulComboBox* combo : combos) {
        ASSERT_NE(combo->Value(), nullptr) << combo->objectName().toStdString();
        // Looking up a number that was not read yields 0, so a missing read fails here just as a
        // second one does.
        EXPECT_EQ(reads[combo->Value()], 1) << combo->objectName().toStdString();
    }
    // Only the reading operations are ruled out; other calls in the log are allowed.
    const std::set<protozul::Operation> readings{
        protozul::Operation::ReadSingle, protozul::Operation::ReadElement,
        protozul::Operation::ReadMatrixElement, protozul::Operation::ReadPacket,
        protozul::Operation::ReadByAddress};
    for (const protozul::Call& call : under.protocol->log().calls())
        EXPECT_FALSE(readings.contains(call.operation)) << call.operation;
}

TEST(FormMainConstruction, TheCatalogueButtonsCarryTheirCaptions) {
    FormMainUnderTest under;
    const app::TFormMain& window = under.create();
    for (const auto& [name, caption] :
         {std::pair{"ButtonRefresh", "Leggi"}, std::pair{"ButtonProgramma", "Programma"}}) {
        const auto* button = window.component<QPushButton>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), QString::fromLatin1(caption)) << name;
    }
}

// As the data modules do: a callback runs only when it is set. Tells whether it was.
template <class Callback, class... Arguments>
bool fireIfSet(const Callback& callback, Arguments... arguments) {
    if (callback)
        callback(arguments...);
    return bool(callback);
}

// The data modules outlive the window; what they call afterwards must not reach it.
TEST(FormMainDestruction, LeavesNoCallbackIntoTheWindowInTheDataModules) {
    FormMainUnderTest under;
    under.create();
    under.window.reset();
    TSerialDataModule& serial = *under.serial;
    TDataModuleEmuLiv& level = *under.level;
    const QString text = QStringLiteral("x");
    // The callbacks take different arguments, so a lambda brings each to a common form that fires
    // it and tells whether it was set. One left behind would run into the destroyed window, and
    // fails the check if it returns.
    const std::pair<const char*, std::function<bool()>> callbacks[] = {
        {"CustomerCodeSource", [&] { return fireIfSet(serial.CustomerCodeSource); }},
        {"StatusByteCallback", [&] { return fireIfSet(serial.StatusByteCallback, 1); }},
        {"WaitPanelCallback",
         [&] { return fireIfSet(serial.WaitPanelCallback, text, true, true); }},
        {"DebugTextCallback", [&] { return fireIfSet(serial.DebugTextCallback, text, true); }},
        {"EmulatorStatusCallback", [&] { return fireIfSet(level.EmulatorStatusCallback, 1); }},
        {"level WaitPanelCallback",
         [&] { return fireIfSet(level.WaitPanelCallback, text, true, true); }},
        {"level DebugTextCallback", [&] { return fireIfSet(level.DebugTextCallback, text, true); }},
    };
    for (const auto& [name, fire] : callbacks)
        EXPECT_FALSE(fire()) << name;
}

TEST(FormMainConstruction, SetsTheModuleLimitsAndHidesWhatThisInstallationDoesNotUse) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();

    struct Limit {
        const char* name;
        double minimum;
        double maximum;
    };
    // Names that look alike are separate values here: RIFERIMENTI_GIRI goes up to 7000 but
    // RiferimentiGiri only to 5700, so a lookup must not mix them up.
    for (const Limit& limit :
         {Limit{"RIFERIMENTI_GIRI", 800, 7000}, Limit{"RiferimentiGiri", 800, 5700},
          Limit{"MappaAnticipi", 0, 18}, Limit{"RifGiri", 400, 7500}}) {
        const TZulSerialData* value = under.serial->Value(QString::fromLatin1(limit.name));
        ASSERT_NE(value, nullptr) << limit.name;
        EXPECT_EQ(value->ValueMin(), limit.minimum) << limit.name;
        EXPECT_EQ(value->ValueMax(), limit.maximum) << limit.name;
    }
    for (const char* name : {"MATRICE_ANTICIPI", "MatriceAnticipi"})
        EXPECT_EQ(under.serial->Value(QString::fromLatin1(name))->ValueMax(), 18) << name;
    for (const char* name : {"AnticipoAttuale", "AnticipoFase1"})
        EXPECT_FALSE(under.serial->Value(QString::fromLatin1(name))->DisableLimits()) << name;

    for (const char* name :
         {"CalcolaSu720Gradi", "ZulCheckBoxAnticipoConMappa", "ValueEditExIsteresiRifGiri",
          "ZulValEditNumeroCilindri", "ZulGridGiriAbilitazioneAnticipo"}) {
        const QWidget* hidden = window.component(QString::fromLatin1(name));
        EXPECT_TRUE(hidden->isHidden()) << name;
        // The position is checked besides the hidden flag: a control this far to the left stays
        // out of view even if something shows it again.
        EXPECT_EQ(hidden->x(), -20000) << name;
    }
    // These two are moved far below the window; whether they are also hidden is not checked.
    for (const char* name : {"ComboBoxCliente", "LabelCliente"})
        EXPECT_EQ(window.component(QString::fromLatin1(name))->y(), 20000) << name;
    const QWidget* relay = window.component(QStringLiteral("ValueEditExGiriAttaccoRele"));
    const QWidget* map = window.component(QStringLiteral("MappaAnticipi307"));
    const QWidget* tps = window.component(QStringLiteral("ZulCheckBoxTPSInvertito307"));
    // The check box sits centred in the gap between the relay field's lower edge and the map's
    // top. With a field at 100 that is 20 high, a map at 160 and a box 20 high, y is (100 + 20 +
    // 160 - 20) / 2 = 130, which leaves 10 pixels above and below.
    EXPECT_EQ(tps->y(), (relay->y() + relay->height() + map->y() - tps->height()) / 2);
    EXPECT_EQ(under.serial->Identity.BaudIndex, 4);
    EXPECT_EQ(under.serial->Identity.ProgrammingType, 4);
    EXPECT_EQ(under.serial->Identity.ProgrammingParameter, 2);
    EXPECT_EQ(under.serial->CustomerCode(), window.CustomerCode);
}

TEST(FormMainConstruction, KeepsTheCaseOfTheDataFolderInTheSettingsPath) {
    FormMainUnderTest under;
    Options options;
    options.dataFolderName = QStringLiteral("Documents/Velmor");
    app::TFormMain& window = under.create(options);
    EXPECT_TRUE(window.ConstructionComplete());
    // The string comparison tells upper from lower case even where the file system does not, so
    // the existence check below could not replace it.
    EXPECT_EQ(window.SettingsPath, under.dataFolder() + QStringLiteral("Velmor.ini"));
    EXPECT_TRUE(QFile::exists(under.iniPath()));
}

struct FolderFailure {
    const char* name;
    const char* blockedBy;  // a plain file where the folder should go
    const char* message;
    const char* named;  // what the message names, in the data folder

    // GoogleTest finds this function by argument-dependent lookup and prints the case's name in
    // its messages instead of the raw bytes of the struct.
    friend void PrintTo(const FolderFailure& c, std::ostream* os) { *os << c.name; }
};

// The page handlers with the window's language applying behind ApplyLanguage.
class LanguageApplyingHandlers final : public PageHandlers {
public:
    explicit LanguageApplyingHandlers(app::TFormMain& window) : window_(window) {}
    // Counts the call and passes it on to the window, so the test sees both that showing asked for
    // the language and that it took effect.
    void ApplyLanguage() override {
        ++applied;
        window_.ApplyLanguage();
    }
    // The remaining handlers do nothing, as the test looks at the language alone.
    void CheckBoxCursoriClick() override {}
    void LearningStatus(int) override {}
    void EmulatorStatus(int) override {}
    void PlotLearnedTeeth() override {}
    void ZulCheckBoxNonUsareTrimemrClick() override {}
    void UpdateRelayControls() override {}

    int applied = 0;

private:
    app::TFormMain& window_;
};

class FolderFailureTest : public ::testing::TestWithParam<FolderFailure> {};

TEST_P(FolderFailureTest, ShowsItsTextAndOpensWithoutLanguagesOrMenus) {
    const FolderFailure& c = GetParam();
    FormMainUnderTest under;
    // For the three folders this puts a plain file where the folder should go. In the IniFile case
    // the path has a further part, so Velmor.ini itself becomes a folder and cannot be opened as
    // the settings file.
    under.data.writeFile(QString::fromLatin1(c.blockedBy), "not a folder");
    under.dialogs.answerMessage(platform::MessageAnswer::Ok);
    Options options;
    // Three languages are on offer, so the empty language menu checked below is due to the failed
    // start and not to an empty catalogue.
    options.languages = threeLanguageCatalogue();
    app::TFormMain& window = under.create(options);

    ASSERT_EQ(under.dialogs.shown().size(), 1u);
    // The message is the fixed text followed by the full path on a line of its own.
    EXPECT_EQ(under.dialogs.shown()[0].text,
              QString::fromLatin1(c.message) + u'\n' + under.dataFolder() + QLatin1String(c.named));
    EXPECT_EQ(under.dialogs.shown()[0].icon, platform::MessageIcon::Stop);
    EXPECT_FALSE(window.ConstructionComplete());
    EXPECT_EQ(window.SettingsFile(), nullptr);
    EXPECT_TRUE(window.MenuLingua().actions().isEmpty());
    EXPECT_FALSE(menusShown(window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Velmor"));

    // Showing applies the stored language although the window has no language item or button
    // to mark, and marks no other item in their place.
    LanguageApplyingHandlers handlers(window);
    // The handlers must be in place before the window is shown, since showing is what applies the
    // language.
    window.setPageHandlers(&handlers);
    // Language 1 is stored only now, after construction, so finding it current later shows that
    // showing the window read the stored number.
    under.serial->ZulRegistryData().SetIntData(QStringLiteral("Language"), 1);
    // A mark set by position would land on one of the fixed items: let them show it.
    for (QAction* item : window.PopupMenu().actions())
        item->setCheckable(true);
    // Showing and closing have no settings to read or write.
    window.show();
    EXPECT_EQ(handlers.applied, 1);
    EXPECT_EQ(under.translator->CurrentLanguage(), 1);
    for (const QAction* item : window.PopupMenu().actions())
        EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();
    EXPECT_TRUE(window.close());
    // Asks for a regular file rather than for mere existence, because in the IniFile case a folder
    // of that name is there.
    EXPECT_FALSE(QFileInfo(under.iniPath()).isFile());
    // The handlers object is destroyed before the unit that owns the window, so the window must
    // let go of it first.
    window.setPageHandlers(nullptr);
}

// The lambda names the tests after the case's name field; GoogleTest requires such names to be
// unique and made of plain identifier characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderFailureTest,
    ::testing::Values(
        FolderFailure{"Configuration", "Configuration", "no Configuration folder", "Configuration"},
        FolderFailure{"File", "File", "no File folder", "File"},
        FolderFailure{"Acquisitions", "Acquisitions", "no Acquisitions folder", "Acquisitions"},
        FolderFailure{"IniFile", "Velmor.ini/blocked",
                      "Error: It's impossible to create the ini file!", "Velmor.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// One unit builds a window for each kind of file in turn. The list of shown dialogs keeps growing
// across the rounds, so a round notes its length first and looks at the entry that follows: with
// two messages already shown, the new one is at index 2 and the size must be 3.
TEST(FormMainConstruction, ASpecialOrHugeSettingsFileStopsTheStartAndStaysAsItWas) {
    FormMainUnderTest under;
    for (const auto& file :
         testing_support::makeHostileFiles(under.data.path(), QStringLiteral("Velmor.ini"),
                                           app::TFormMain::kMaxSettingsFileSize)) {
        SCOPED_TRACE(file.kind);
        const QFileInfo before(file.path);
        const std::size_t earlier = under.dialogs.shown().size();
        under.dialogs.answerMessage(platform::MessageAnswer::Ok);
        Options options;
        // The folder is named after the kind of file, which points the window at the file prepared
        // for this round.
        options.dataFolderName = QString::fromLatin1(file.kind);
        app::TFormMain& window = under.create(options);

        ASSERT_EQ(under.dialogs.shown().size(), earlier + 1);
        EXPECT_EQ(under.dialogs.shown()[earlier].text,
                  QStringLiteral("Error: It's impossible to create the ini file!\n") + file.path);
        EXPECT_EQ(under.dialogs.shown()[earlier].icon, platform::MessageIcon::Stop);
        EXPECT_FALSE(window.ConstructionComplete());
        EXPECT_EQ(window.SettingsFile(), nullptr);
        // Closing is when a window with settings writes them, so the file is examined only after
        // the window has been both shown and closed.
        window.show();
        EXPECT_TRUE(window.close());
        const QFileInfo after(file.path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.size(), before.size());
    }
}

// The program name and the edition go into the options; the customer code and the start of the
// caption are what the window must make of them.
struct EditionCase {
    const char* name;
    const char* programName;
    int edition;
    int customerCode;
    const char* captionStart;

    friend void PrintTo(const EditionCase& c, std::ostream* os) { *os << c.name; }
};

class EditionTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(EditionTest, SetsCustomerCodeCaptionsListsAndLogo) {
    const EditionCase& c = GetParam();
    FormMainUnderTest under;
    Options options;
    options.programName = QString::fromLatin1(c.programName);
    options.edition = c.edition;
    app::TFormMain& window = under.create(options);

    EXPECT_EQ(window.CustomerCode, c.customerCode);
    EXPECT_TRUE(window.windowTitle().startsWith(QString::fromLatin1(c.captionStart)))
        << window.windowTitle().toStdString();
    // Derived from the expected caption and not from the window, so a wrong window cannot choose
    // its own expectations. It is true for EditionOne and TarnvelProgram, which reach the same kit
    // by different inputs.
    const bool tarnvelKit = QLatin1String(c.captionStart).startsWith(QLatin1String("Tarnvel"));
    EXPECT_EQ(window.component<QLabel>(QStringLiteral("LabelTitle"))->text(),
              tarnvelKit ? QStringLiteral("QELT and OBD programming kit")
                         : QStringLiteral("Zul Kit Vizure Advance Processor"));
    QWidget* logo = window.component(QStringLiteral("GroupBoxLogo"));
    EXPECT_EQ(logo->isHidden(), tarnvelKit);
    // The logo is moved out of view as well as hidden for this kit; otherwise it must stand at its
    // normal place, x 2.
    EXPECT_EQ(logo->x(), tarnvelKit ? -20000 : 2);
    // The filter lists are compared for this kit only, entry by entry and in order.
    if (tarnvelKit) {
        EXPECT_EQ(comboItems(window, "ComboBoxFiltraEmuOBD"),
                  QStringList({"LQE52", "LQE53", "LQE54", "Zul285"}));
        EXPECT_EQ(comboItems(window, "ComboBoxFiltraTAP"),
                  QStringList({"QELT300", "QELT400", "QELT200", "QELT500", "QELT600", "QELT600-3H",
                               "741300005", "741300004"}));
    }
}

// The customer code is not simply the edition: edition 2 gives 5, and edition 0 gives 0 or 1
// depending on the program name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditionTest,
    ::testing::Values(EditionCase{"Standard", "velmor", 0, 0, "Velmor  V: "},
                      EditionCase{"EditionOne", "velmor", 1, 1, "Tarnvel  V: "},
                      EditionCase{"EditionTwo", "velmor", 2, 5, "Velmor  V: "},
                      EditionCase{"TarnvelProgram", "TARNVEL", 0, 1, "Tarnvel  V: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
