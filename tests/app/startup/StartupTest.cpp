/*
 * Runs the real start-up on a throwaway data folder with scripted message boxes, then checks the
 * returned program, the messages shown and what is left on disk. A test first prepares the folder
 * and queues the answer to an expected message, because the message comes up inside
 * startUpShowingErrors. An empty result stands for a program that ended; a filled one holds the
 * two data modules and the two windows, which the tests then drive directly. The last test works
 * on a real settings file and follows it through closing and destroying the program.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/live/FormVisualizza.h"
#include "app/startup/Startup.h"
#include "controls/text/BuiltInTexts.h"
#include "device/files/settings/TZulRegistryData.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/files/SettingsStore.h"
#include "platform/system/ScreenCursor.h"
#include "platform/system/WindowMessages.h"
#include "platform/text/LanguageFile.h"
#include "tests/support/FileContent.h"
#include "tests/support/InMemorySettings.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDataFolder.h"

namespace {

// What an installation puts in the data folder for the window to open without a message: the
// personalisation library, and a language file (here one without texts).
void installLibraries(const testing_support::TempDataFolder& data) {
    // ASSERT_TRUE returns from the function it stands in, so this helper must return void. A
    // failure ends the helper but not the calling test, which goes on to its own checks.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMOR_TEST_PERSONALISATION_LIBRARY),
                            data.filePath(QStringLiteral("RododoDiri.so"))));
    ASSERT_TRUE(platform::writeLanguageFile(data.filePath(QStringLiteral("Languages.lng")),
                                            platform::LanguageFile{}));
}

class StartupTest : public ::testing::Test {
protected:
    // No file is put at this path; the first test even expects the data folder to stay empty.
    // Start-up's folders are looked for one level above program/, directly in the data folder.
    QString programFile() const { return data_.filePath(QStringLiteral("program/velmor")); }

    testing_support::TempDataFolder data_;
    testing_support::InMemorySettings settings_;
    testing_support::ScriptedDialogs dialogs_;
};

TEST_F(StartupTest, WithoutThePersonalisationLibraryShowsOnlyItsMessageAndCreatesNothing) {
    // installLibraries is not called here, so the personalisation library is missing from the data
    // folder.
    dialogs_.answerMessage(platform::MessageAnswer::Ok);
    const auto program = app::startUpShowingErrors(programFile());
    EXPECT_FALSE(program);
    // A fatal check, because the next lines index the first message.
    ASSERT_EQ(dialogs_.shown().size(), 1u);
    EXPECT_EQ(dialogs_.shown()[0].text, QString::fromLatin1(app::kMissingFilesMessage));
    EXPECT_EQ(dialogs_.shown()[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(QDir(data_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// A window without its folders or settings file cannot work: after its message the program ends.
TEST_F(StartupTest, AFolderOrSettingsFileThatCannotBeMadeEndsTheProgramAfterNamingIt) {
    // The first two rows put a plain file where start-up needs a folder. The third turns this
    // round: a file inside Velmor.ini makes Velmor.ini itself a folder, so no settings file can
    // take that name.
    const struct {
        const char* blockedBy;  // a plain file where a folder should go
        const char* named;
    } cases[] = {
        {"Configuration", "Configuration"},
        {"Acquisitions", "Acquisitions"},
        {"Velmor.ini/blocked", "Velmor.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blockedBy);
        // Each case gets its own folder and dialogs in place of the fixture's, so one case's
        // obstacle and message cannot count in the next.
        testing_support::TempDataFolder data;
        testing_support::ScriptedDialogs dialogs;
        installLibraries(data);
        data.writeFile(QString::fromLatin1(c.blockedBy), "in the way");
        dialogs.answerMessage(platform::MessageAnswer::Ok);

        EXPECT_FALSE(app::startUpShowingErrors(data.filePath(QStringLiteral("program/velmor"))));
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].icon, platform::MessageIcon::Stop);
        // The message must end with a line break and the full path, for example the data folder's
        // path followed by /Acquisitions.
        EXPECT_TRUE(dialogs.shown()[0].text.endsWith(u'\n' + data.filePath(QLatin1String(c.named))))
            << dialogs.shown()[0].text.toStdString();
        // Holds in two ways: in the first two cases nothing has created the file, and in the third
        // the name belongs to a folder.
        EXPECT_FALSE(QFileInfo(data.filePath(QStringLiteral("Velmor.ini"))).isFile());
    }
}

TEST_F(StartupTest, CreatesBothDataModulesBeforeTheWindowWhichRegistersItsBusyPanel) {
    installLibraries(data_);
    auto program = app::startUpShowingErrors(programFile());
    ASSERT_TRUE(program);
    ASSERT_TRUE(program->serialDataModule && program->dataModuleEmuLiv && program->formMain);
    // The serial module must point to the very emulator module the program owns, not to a second
    // instance.
    EXPECT_EQ(program->serialDataModule->LevelEmulator(), program->dataModuleEmuLiv.get());
    EXPECT_TRUE(program->formMain->ConstructionComplete());
    EXPECT_TRUE(QDir(data_.filePath(QStringLiteral("Configuration"))).exists());

    platform::ScreenCursor& cursor = platform::Seam<platform::ScreenCursor>::get();
    QWidget* panel = program->formMain->component(QStringLiteral("PanelAttesa"));
    // Both modules' callbacks are run through the same steps against the same panel and cursor,
    // which shows that each module was wired to the main window.
    for (auto& [wait, debug] : {std::pair{program->serialDataModule->WaitPanelCallback,
                                          program->serialDataModule->DebugTextCallback},
                                std::pair{program->dataModuleEmuLiv->WaitPanelCallback,
                                          program->dataModuleEmuLiv->DebugTextCallback}}) {
        ASSERT_TRUE(wait && debug);
        wait(QStringLiteral("Reading"), true, true);
        // isHidden asks for the panel's own state. isVisible would also need the main window to be
        // on screen, and this test never shows it.
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(cursor.shape(), platform::CursorShape::Busy);
        debug(QStringLiteral("note"), true);
        EXPECT_FALSE(program->formMain->component(QStringLiteral("LabelDebug"))->isHidden());
        // Taking the panel and cursor back to rest also gives the second module's pass a clean
        // start; otherwise its first checks could pass on leftovers.
        wait(QString(), false, false);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(cursor.shape(), platform::CursorShape::Default);
    }
}

TEST_F(StartupTest, CreatesTheLiveValueWindowAfterTheMainWindowAndLetsGoOfItAtTheEnd) {
    installLibraries(data_);
    auto program = app::startUpShowingErrors(programFile());
    ASSERT_TRUE(program);
    app::TFormVisualizza* panel = program->formVisualizza.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(program->serialDataModule->liveValueWindow(), panel);
    // The window takes device events after the main window, as every form in creation order.
    const std::vector<QObject*> receivers = platform::receiverWindows();
    const auto main = std::find(receivers.begin(), receivers.end(), program->formMain.get());
    const auto live = std::find(receivers.begin(), receivers.end(), panel);
    ASSERT_NE(main, receivers.end());
    ASSERT_NE(live, receivers.end());
    // Both iterators come from the same vector, so comparing them compares positions in the
    // receiving order.
    EXPECT_LT(main, live);
    // The main window shows it.
    program->formMain->ActionShowRealTimeExecute(
        program->formMain->action(QStringLiteral("ActionShowRealTime")));
    EXPECT_TRUE(panel->isVisible());

    // A QPointer becomes null when its object is destroyed, so it can be asked about the window
    // after its owner has gone.
    QPointer<QObject> panelAlive(panel);
    // Moving out of *program leaves program filled with a moved-from value. Destroying that
    // remainder must not take the window with it; the window goes when the new owner is reset.
    std::optional<app::StartedProgram> moved = std::move(*program);
    program.reset();
    EXPECT_TRUE(panelAlive);
    moved.reset();
    EXPECT_FALSE(panelAlive);
    // A destroyed window must also have left the receiver list, or a later device event would be
    // sent to a dead object.
    const std::vector<QObject*> after = platform::receiverWindows();
    EXPECT_EQ(std::find(after.begin(), after.end(), panel), after.end());
}

struct UnreadableSettings {
    // Names the case in failure output and also picks the expected file type at the end of the
    // test, so the text "a FIFO" must stay the same in both places.
    const char* what;
    // Makes the file at the path.
    void (*make)(const QString& path);
};

// Nothing but a regular file is opened: opening a FIFO waits for a writer.
QByteArray bytesOf(const QString& path) {
    // A FIFO gives an empty array both before and after the run, so for that case the file type
    // check is what proves that it was left alone.
    return QFileInfo(path).isFile() ? testing_support::fileContent(path) : QByteArray();
}

// The user's port, language and customer data live in the settings file: a run that cannot
// read it says so once and leaves it for the user to restore, whatever the run changes.
TEST(StartupSettings, AnUnreadableSettingsFileIsToldOnceAndLeftAsItWas) {
    const UnreadableSettings cases[] = {
        {"over its size",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // Extends the empty file to 1048577 bytes, one more than 1 MiB, without writing any
             // content.
             ASSERT_TRUE(file.resize(1024 * 1024 + 1));
         }},
        {"damaged",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // A readable beginning followed by 40 zero bytes. It holds Language=1, yet the test
             // later expects 0, so nothing may be taken over from the readable part.
             file.write(QByteArray("[General]\nLanguage=1\nPersData=") + QByteArray(40, '\0'));
         }},
        {"a FIFO",
         [](const QString& path) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
    };
    for (const UnreadableSettings& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDataFolder data;
        testing_support::ScriptedDialogs dialogs;
        installLibraries(data);
        // Replaces the language file without texts that installLibraries has just written.
        ASSERT_TRUE(platform::writeLanguageFile(data.filePath(QStringLiteral("Languages.lng")),
                                                controls::builtInTexts()));
        const QString settings =
            platform::settingsFilePath(QStringLiteral("software\\Zul\\Velmor"));
        // The parent folder has to exist before the case can make its file there.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
        c.make(settings);
        const QByteArray before = bytesOf(settings);
        dialogs.answerMessage(platform::MessageAnswer::Ok);

        auto program = app::startUpShowingErrors(data.filePath(QStringLiteral("program/velmor")));
        ASSERT_TRUE(program);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const auto& told = dialogs.shown()[0];
        EXPECT_EQ(told.icon, platform::MessageIcon::Exclamation);
        EXPECT_TRUE(told.text.startsWith(QStringLiteral("Le impostazioni")))
            << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(settings)) << told.text.toStdString();
        // The run goes on with the defaults, and what it changes stays its own: here the
        // language, stored as a language switch stores it.
        TZulRegistryData& registry = program->serialDataModule->ZulRegistryData();
        // The value is the default 0 in all three cases, even where the damaged file says 1.
        EXPECT_EQ(registry.GetIntData(QStringLiteral("Language")), 0);
        registry.SetIntData(QStringLiteral("Language"), 1);
        // Saving must report failure, since success would mean that the user's file had been
        // overwritten.
        EXPECT_FALSE(registry.SaveData());
        EXPECT_TRUE(program->formMain->close());
        // Closing the window and destroying the program are both over before the final checks, so
        // a late save or a second message at either point would be noticed.
        program.reset();

        EXPECT_EQ(dialogs.shown().size(), 1u);
        struct stat status {};
        // lstat looks at the name itself and does not open it, so a FIFO cannot block the test
        // here.
        ASSERT_EQ(::lstat(QFile::encodeName(settings).constData(), &status), 0);
        EXPECT_EQ(S_ISFIFO(status.st_mode), QByteArray(c.what) == "a FIFO");
        EXPECT_EQ(bytesOf(settings), before);
    }
}

}  // namespace
