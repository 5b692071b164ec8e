/*
 * Exercises the commands that save and load a configuration, from the action down to the files and
 * the module. FileCommands connects a module, puts a recording double behind the page handlers,
 * triggers the actions and delivers pending work after each. Dialog answers are queued in the
 * order in which the command will ask. The outcome is read from the dialogs shown, the files in
 * the Configuration folder, the recorded handler calls and the log of module operations, and the
 * load tests clear that log before the step they judge.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <ostream>
#include <string>

#include "app/main/StatusBarPanels.h"
#include "device/values/TZulNumber.h"
#include "tests/app/RecordingHandlers.h"
#include "tests/app/WindowOnModule.h"

namespace {

using platform::MessageAnswer;
using protozul::Operation;

// A connected module of the type with a recording double behind the page handlers.
class FileCommands {
public:
    explicit FileCommands(std::uint8_t type = 60, std::uint8_t subType = 1)
        : on(moduleProfile(type, subType)) {
        // The double goes in before the connection is made, and whatever connecting has called is
        // then cleared, so calls holds just what the commands cause.
        window().setPageHandlers(&handlers);
        window().ActionConnectExecute(window().action(QStringLiteral("ActionConnect")));
        WindowOnModule::deliver();
        handlers.calls.clear();
    }

    app::TFormMain& window() { return on.window(); }
    QString folder() { return on.under.dataFolder() + QStringLiteral("Configuration"); }
    QStringList files() { return QDir(folder()).entryList(QDir::Files); }
    void save() {
        window().action(QStringLiteral("ActionSalvaFile"))->trigger();
        WindowOnModule::deliver();
    }
    void load() {
        window().action(QStringLiteral("ActionCaricaFile"))->trigger();
        WindowOnModule::deliver();
    }

    WindowOnModule on;
    RecordingHandlers handlers;
};

TEST(SaveConfiguration, AnyTypedExtensionLandsInTheConfigurationFolderAsTap) {
    // name.txt must lose its extension and not turn into name.txt.tap.
    for (const char* typed : {"name", "name.tap", "name.txt"}) {
        SCOPED_TRACE(typed);
        FileCommands module;
        module.on.serial().ConfigurationName = QStringLiteral("Proposed");
        module.on.under.dialogs.answerSaveFile(module.folder() + u'/' + QLatin1String(typed));
        module.save();

        ASSERT_EQ(module.on.under.dialogs.shown().size(), 1u);
        const platform::FileDialogRequest& request = module.on.under.dialogs.shown()[0].file;
        EXPECT_EQ(request.filter, QStringLiteral("File: |*.tap"));
        EXPECT_EQ(request.initialFolder, module.folder());
        EXPECT_EQ(request.fileName, QStringLiteral("Proposed"));
        EXPECT_EQ(request.defaultExtension, QStringLiteral("tap"));
        EXPECT_EQ(module.files(), QStringList{QStringLiteral("name.tap")});
        // The typed name takes the place of Proposed, without folder or extension.
        EXPECT_EQ(module.on.serial().ConfigurationName, QStringLiteral("name"));
        // The dialog object ends up with the path as it was written, .tap included, whichever
        // extension was typed.
        EXPECT_EQ(module.window().SaveDialogFile.fileName,
                  module.folder() + QStringLiteral("/name.tap"));
    }
}

TEST(SaveConfiguration, ALongNameIsCutOnlyWhenTheUserAgrees) {
    // 41 characters, one more than the 40 that are kept. The single b at the end shows which one
    // is dropped, and .tap does not count towards the 40.
    const QString long41 = QString(40, u'a') + u'b';
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(int(answer));
        FileCommands module;
        const QString before = module.on.serial().ConfigurationName;
        // Two answers in the order they are asked for: first the file, then the question about
        // cutting the name.
        module.on.under.dialogs
            .answerSaveFile(module.folder() + u'/' + long41 + QStringLiteral(".tap"))
            .answerMessage(answer);
        module.save();

        ASSERT_EQ(module.on.under.dialogs.shown().size(), 2u);
        const auto& question = module.on.under.dialogs.shown()[1];
        EXPECT_EQ(question.text, QStringLiteral("Attenzione: il nome del file è troppo lungo e "
                                                "verrà troncato, procedere?"));
        EXPECT_EQ(question.caption, module.window().windowTitle());
        EXPECT_EQ(question.icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(question.buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(question.defaultAnswer, MessageAnswer::No);
        // After No there must be neither a file nor a changed configuration name.
        if (answer == MessageAnswer::No) {
            EXPECT_TRUE(module.files().isEmpty());
            EXPECT_EQ(module.on.serial().ConfigurationName, before);
        } else {
            EXPECT_EQ(module.files(), QStringList{QString(40, u'a') + QStringLiteral(".tap")});
        }
    }
}

TEST(SaveConfiguration, AFolderThatCannotBeMadeIsReportedAndNothingAsked) {
    FileCommands module;
    ASSERT_TRUE(QDir(module.folder()).removeRecursively());
    // A file that bears the folder's name keeps the folder from being created.
    QFile blocker(module.folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    module.on.under.dialogs.answerMessage(MessageAnswer::Ok);
    module.save();

    // One dialog in all: the error box came up and the save dialog did not.
    ASSERT_EQ(module.on.under.dialogs.shown().size(), 1u);
    EXPECT_EQ(module.on.under.dialogs.shown()[0].text, QStringLiteral("T33"));
    EXPECT_EQ(module.on.under.dialogs.shown()[0].icon, platform::MessageIcon::Stop);
}

TEST(SaveConfiguration, WithoutAKnownNameTheDialogProposesNone) {
    // This module is not connected, so no configuration name is known. The nullopt answer stands
    // for a dialog the user cancels.
    WindowOnModule on;
    on.under.dialogs.answerSaveFile(std::nullopt);
    on.window().ActionSalvaFileExecute(nullptr);
    ASSERT_EQ(on.under.dialogs.shown().size(), 1u);
    EXPECT_TRUE(on.under.dialogs.shown()[0].file.fileName.isEmpty());
}

TEST(SaveConfiguration, AModuleNameWithFoldersIsProposedAsAPlainName) {
    FileCommands module;
    module.on.serial().ConfigurationName = QStringLiteral("../../x");
    module.on.under.dialogs.answerSaveFile(std::nullopt);
    module.save();
    ASSERT_EQ(module.on.under.dialogs.shown().size(), 1u);
    // One underscore for each .. and one for each /, so ../../x becomes four underscores and the
    // x.
    EXPECT_EQ(module.on.under.dialogs.shown()[0].file.fileName, QStringLiteral("____x"));
}

struct LoadCase {
    // Also becomes part of the test's name, where googletest allows just letters, digits and
    // underscores.
    const char* name;
    std::uint8_t type;
    // When false, the module is disconnected between saving the file and loading it.
    bool online;
    // One flag for two effects that are expected together: the plot of the learned teeth and the
    // request to the module to store.
    bool plotAndStore;
    bool relays;

    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class LoadConfiguration : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadConfiguration, RefreshesWhatTheFileMayHaveChanged) {
    const LoadCase& c = GetParam();
    FileCommands module(c.type, c.type == 99 ? 0 : 1);
    // The file to be loaded is first saved from the same module, so it suits the module's type.
    // The answer has no extension, yet the file is saved.tap.
    module.on.under.dialogs.answerSaveFile(module.folder() + QStringLiteral("/saved"));
    module.save();
    ASSERT_EQ(module.files(), QStringList{QStringLiteral("saved.tap")});
    if (!c.online)
        module.on.serial().Disconnect(false);
    // The panel is given a text so that the load has something to clear.
    module.window().StatusBarMain().SetPanelText(3, QStringLiteral("COM3"));
    // Connecting and saving may have logged writes of their own, which must not be taken for the
    // store.
    module.on.log().clear();
    module.on.under.dialogs.answerOpenFile(module.folder() + QStringLiteral("/saved.tap"));
    module.load();

    // The last dialog shown being the open dialog also means that no message box followed the
    // load.
    const auto& open = module.on.under.dialogs.shown().back();
    EXPECT_EQ(open.file.filter, QStringLiteral("File: |*.tap"));
    EXPECT_EQ(open.file.initialFolder, module.folder());
    EXPECT_TRUE(module.window().StatusBarMain().PanelText(3).isEmpty());
    QStringList expected;
    if (c.plotAndStore)
        expected << QStringLiteral("PlotLearnedTeeth");
    if (c.relays)
        expected << QStringLiteral("UpdateRelayControls");
    EXPECT_EQ(module.handlers.calls, expected);
    // The store asks the module to copy its working data: bit 0 of CopiaConfigurazione. Offline
    // the write is tried all the same.
    const int copy = module.on.serial().Value(u"CopiaConfigurazione")->SerialCode();
    bool stored = false;
    // The test is on the last value of the write: 3 has bit 0 set and counts as a store, 2 does
    // not.
    for (const protozul::Call& call : module.on.log().of(Operation::WriteSingle))
        stored = stored || (call.code == copy && (call.values.back() & 1) != 0);
    EXPECT_EQ(stored, c.plotAndStore);
}

// A refused file changed nothing: nothing is refreshed or stored, and the refusal is the only box.
TEST(RefusedConfiguration, AFileOfAnotherCustomerStopsAtItsRefusal) {
    FileCommands module(60);
    // The customer code is 5 while the file is saved and 17 when it is loaded. This difference is
    // what brings up T32.
    module.on.serial().CustomerCodeSource = [] { return 5; };
    module.on.under.dialogs.answerSaveFile(module.folder() + QStringLiteral("/other"));
    module.save();
    module.on.serial().CustomerCodeSource = [] { return 17; };
    module.on.log().clear();
    const std::size_t earlier = module.on.under.dialogs.shown().size();
    module.on.under.dialogs.answerOpenFile(module.folder() + QStringLiteral("/other.tap"));
    module.on.under.dialogs.answerMessage(MessageAnswer::Ok);
    module.load();

    const auto& shown = module.on.under.dialogs.shown();
    // Two more dialogs than before the load: the open dialog and the refusal.
    ASSERT_EQ(shown.size(), earlier + 2);
    EXPECT_EQ(shown.back().text, QStringLiteral("T32"));
    EXPECT_TRUE(module.handlers.calls.isEmpty());
    EXPECT_TRUE(module.on.log().of(Operation::WriteSingle).empty());
}

// What a module that stopped answering holds is no configuration: the load's box is the only
// one, and the module is not asked to store.
TEST(RefusedConfiguration, AModuleThatStopsAnsweringIsNotAskedToStore) {
    FileCommands module(60);
    module.on.under.dialogs.answerSaveFile(module.folder() + QStringLiteral("/saved"));
    module.save();
    // Armed after the save and with a count of 5, so that the fault meets the writes of the load
    // and not those made earlier.
    module.on.module().faults().failEveryAfter(protozul::Direction::Write, 5);
    module.on.log().clear();
    const std::size_t earlier = module.on.under.dialogs.shown().size();
    module.on.under.dialogs.answerOpenFile(module.folder() + QStringLiteral("/saved.tap"));
    module.on.under.dialogs.answerMessage(MessageAnswer::Ok);
    module.load();

    const auto& shown = module.on.under.dialogs.shown();
    ASSERT_EQ(shown.size(), earlier + 2);
    EXPECT_EQ(shown.back().text, QStringLiteral("T41"));
    // Any single write to this code fails the test, whatever its bits. In LoadConfiguration the
    // same code is where the store is looked for.
    const int copy = module.on.serial().Value(u"CopiaConfigurazione")->SerialCode();
    for (const protozul::Call& call : module.on.log().of(Operation::WriteSingle))
        EXPECT_NE(call.code, copy);
}

// Offline, each of the three types expects the plot and the store; online, only type 60 does. The
// relay update goes with type 99, connected or not.
INSTANTIATE_TEST_SUITE_P(Types, LoadConfiguration,
                         ::testing::Values(LoadCase{"Timing_Online", 60, true, true, false},
                                           LoadCase{"Timing_Offline", 60, false, true, false},
                                           LoadCase{"Quillo_Online", 34, true, false, false},
                                           LoadCase{"Quillo_Offline", 34, false, true, false},
                                           LoadCase{"Level_Online", 99, true, false, true},
                                           LoadCase{"Level_Offline", 99, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
