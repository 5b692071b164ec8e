/*
 * Starts the whole program against a temporary data folder, with settings and dialogs replaced by
 * test doubles, and checks both outcomes. Without the personalisation library the start gives no
 * program, one message and an untouched folder. With it the two data modules and the window exist,
 * are linked to each other, and the modules' callbacks drive the window's busy panel, debug label
 * and cursor.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/Startup.h"
#include "device/TDataModuleEmuLiv.h"
#include "device/TSerialDataModule.h"
#include "platform/ScreenCursor.h"
#include "tests/support/InMemorySettings.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDataFolder.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    // Only a path: nothing is created there, which lets the first test expect an empty data
    // folder.
    QString programFile() const { return data_.filePath(QStringLiteral("program/velmor")); }

    testing_support::TempDataFolder data_;
    testing_support::InMemorySettings settings_;
    testing_support::ScriptedDialogs dialogs_;
};

TEST_F(StartupTest, WithoutThePersonalisationLibraryShowsOnlyItsMessageAndCreatesNothing) {
    // Scripted beforehand, because the message is shown and answered inside the start call.
    dialogs_.answerMessage(platform::MessageAnswer::Ok);
    const auto program = app::startUpShowingErrors(programFile());
    EXPECT_FALSE(program);
    // Stops the test here if nothing was shown, as the next lines index the first message.
    ASSERT_EQ(dialogs_.shown().size(), 1u);
    EXPECT_EQ(dialogs_.shown()[0].text, QString::fromLatin1(app::kMissingFilesMessage));
    EXPECT_EQ(dialogs_.shown()[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(QDir(data_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(StartupTest, CreatesBothDataModulesBeforeTheWindowWhichRegistersItsBusyPanel) {
    // The library goes one level above the program's own folder, in the same folder where
    // Configuration is expected below.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMOR_TEST_PERSONALISATION_LIBRARY),
                            data_.filePath(QStringLiteral("RododoDiri.so"))));
    auto program = app::startUpShowingErrors(programFile());
    ASSERT_TRUE(program);
    ASSERT_TRUE(program->serialDataModule && program->dataModuleEmuLiv && program->formMain);
    // The serial module must point at the very emulator module the program owns, not at another
    // instance.
    EXPECT_EQ(program->serialDataModule->LevelEmulator(), program->dataModuleEmuLiv.get());
    EXPECT_TRUE(program->formMain->ConstructionComplete());
    EXPECT_TRUE(QDir(data_.filePath(QStringLiteral("Configuration"))).exists());

    platform::ScreenCursor& cursor = platform::Seam<platform::ScreenCursor>::get();
    QWidget* panel = program->formMain->component(QStringLiteral("PanelAttesa"));
    // Both modules' callbacks go through the same checks on the one panel.
    for (auto& [wait, debug] : {std::pair{program->serialDataModule->WaitPanelCallback,
                                          program->serialDataModule->DebugTextCallback},
                                std::pair{program->dataModuleEmuLiv->WaitPanelCallback,
                                          program->dataModuleEmuLiv->DebugTextCallback}}) {
        ASSERT_TRUE(wait && debug);
        wait(QStringLiteral("Reading"), true, true);
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(cursor.shape(), platform::CursorShape::Busy);
        debug(QStringLiteral("note"), true);
        EXPECT_FALSE(program->formMain->component(QStringLiteral("LabelDebug"))->isHidden());
        // Hides the panel and restores the cursor, so the second module's round starts from the
        // idle state and proves its own callback.
        wait(QString(), false, false);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(cursor.shape(), platform::CursorShape::Default);
    }
}

}  // namespace
