#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <initializer_list>
#include <map>

#include "app/live/FormVisualizza.h"
#include "app/main/StatusBarPanels.h"
#include "app/startup/Startup.h"
#include "controls/base/ControlCore.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/files/ini/MemIniData.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "tests/app/DemoDataFolder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileContent.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedZipDialogs.h"

namespace {

using testing_support::fileContent;

struct StandardConfigurationCase {
    const char* name;
    const char* brokenFile;  // deleted, or damaged when `damage` is set
    bool damage;
    const char* zipDialog;  // "%1" stands for the data folder; empty: no zip dialog
    const char* message;
};

class StandardConfigurationAtShow : public ::testing::TestWithParam<StandardConfigurationCase> {};

// What keeps the standard configuration from loading is said once by the component, when it is
// the component's to say, and then in the loader's one box.
TEST_P(StandardConfigurationAtShow, TheLoadersBoxIsTheOnlyOne) {
    DemoDataFolder data;
    const QString broken = data.filePath(QString::fromLatin1(GetParam().brokenFile));
    if (GetParam().damage)
        data.writeFile(QString::fromLatin1(GetParam().brokenFile), QByteArray("PK\x05\x06", 4));
    else
        ASSERT_TRUE(QFile::remove(broken));
    testing_support::ScriptedDialogs dialogs;
    dialogs.answerMessage(platform::MessageAnswer::Ok);
    testing_support::ScriptedZipDialogs zipDialogs;
    const QString zipDialog = QString::fromLatin1(GetParam().zipDialog);
    if (!zipDialog.isEmpty())
        zipDialogs.answer(1);
    auto program = app::startUpShowingErrors(data.programFile());
    ASSERT_TRUE(program);
    program->formMain->StatusBarMain().SetPanelText(1, QStringLiteral("Model: x"));

    program->formMain->show();
    program->formMain->hide();
    program->formMain->show();

    if (zipDialog.isEmpty()) {
        EXPECT_TRUE(zipDialogs.shown().empty());
    } else {
        ASSERT_EQ(zipDialogs.shown().size(), 1u);
        EXPECT_TRUE(zipDialogs.shown()[0].text.contains(zipDialog.arg(data.path().chopped(1))))
            << zipDialogs.shown()[0].text.toStdString();
    }
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QString::fromLatin1(GetParam().message));
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Loading standard configuration"));
    EXPECT_EQ(dialogs.shown()[0].icon, platform::MessageIcon::Stop);
    EXPECT_TRUE(program->formMain->StatusBarMain().PanelText(1).isEmpty());
    EXPECT_TRUE(program->formMain->StatusBarMain().PanelText(3).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Archive, StandardConfigurationAtShow,
    ::testing::Values(StandardConfigurationCase{"Missing", "Resources.zip", false, "",
                                                "Error: The file Resources.zip doesn't exist!"},
                      StandardConfigurationCase{
                          "Damaged", "Resources.zip", true, "not a valid Zip archive",
                          "Standard configuration not present into the Resources.zip file!"},
                      StandardConfigurationCase{
                          "NoEngine", "ZipEngine190.so", false, "Failed to load %1/ZipEngine190.so",
                          "Standard configuration not present into the Resources.zip file!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A new user's first start: the built archive gives the standard configuration, silently.
TEST(NewUserStart, TheStandardConfigurationLoadsFromTheArchiveWithoutAnyBox) {
    DemoDataFolder data;
    testing_support::ScriptedDialogs dialogs;
    testing_support::ScriptedZipDialogs zipDialogs;
    auto program = app::startUpShowingErrors(data.programFile());
    ASSERT_TRUE(program);
    program->formMain->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(zipDialogs.shown().empty());
    EXPECT_EQ(program->formMain->StatusBarMain().PanelText(2), QStringLiteral("Standard"));
}

// Bytes after the archive's end are the component's to warn about, once; the archive still
// gives the standard configuration.
TEST(NewUserStart, AnArchiveWithBytesAfterItsEndWarnsOnceAndStillGivesTheStandardConfiguration) {
    DemoDataFolder data;
    const QString archive = data.filePath(QStringLiteral("Resources.zip"));
    data.writeFile(QStringLiteral("Resources.zip"), fileContent(archive) + "0123456789");
    testing_support::ScriptedDialogs dialogs;
    testing_support::ScriptedZipDialogs zipDialogs;
    zipDialogs.answer(1);
    auto program = app::startUpShowingErrors(data.programFile());
    ASSERT_TRUE(program);
    program->formMain->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(zipDialogs.shown().size(), 1u);
    EXPECT_TRUE(
        zipDialogs.shown()[0].text.contains(QStringLiteral("Error while reading a file comment")))
        << zipDialogs.shown()[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(program->formMain->StatusBarMain().PanelText(2), QStringLiteral("Standard"));
}

// Start-up ends the configuration of every control of both windows, and no box says anything.
TEST(NewUserStart, BothWindowsEndTheirControlsLoadingWithoutAnyBox) {
    DemoDataFolder data;
    testing_support::ScriptedDialogs dialogs;
    testing_support::ScriptedZipDialogs zipDialogs;
    auto program = app::startUpShowingErrors(data.programFile());
    ASSERT_TRUE(program);
    for (const QWidget* window : std::initializer_list<const QWidget*>{
             program->formMain.get(), program->formVisualizza.get()}) {
        const QList<QWidget*> widgets = window->findChildren<QWidget*>();
        ASSERT_FALSE(widgets.empty());
        for (const QWidget* widget : widgets) {
            if (const auto* control = dynamic_cast<const controls::ControlCore*>(widget)) {
                EXPECT_FALSE(control->isLoading()) << widget->objectName().toStdString();
            }
        }
    }
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(zipDialogs.shown().empty());
}

// Section by section, the "key=value" lines of a configuration.
std::map<QString, QStringList> keysOf(const TMemIniData& ini) {
    std::map<QString, QStringList> keys;
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections) {
        QStringList values;
        ini.ReadSectionValues(section, values);
        keys[section] = values;
    }
    return keys;
}

// What both data modules write of their values, section by section.
std::map<QString, QStringList> writtenKeys(TSerialDataModule& module) {
    DataBlock written;
    TMemIniData ini(written);
    QString failures;
    EXPECT_TRUE(module.WriteConfiguration(ini, failures, nullptr)) << failures.toStdString();
    return keysOf(ini);
}

// The configuration loaded at the first start is the whole standard one: every value of both
// data modules writes back the keys it was read from, as the file has them. The modules hold
// other values before, so that only the load can make them equal.
TEST(NewUserStart, EveryKeyOfTheStandardConfigurationReadsBackFromTheModules) {
    DemoDataFolder data;
    testing_support::ScriptedDialogs dialogs;
    testing_support::ScriptedZipDialogs zipDialogs;
    auto program = app::startUpShowingErrors(data.programFile());
    ASSERT_TRUE(program);

    const QString built = QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR "/Standard.tap");
    DataBlock file;
    ASSERT_TRUE(DecryptFileToMemory(built, file));
    const std::map<QString, QStringList> expected = keysOf(TMemIniData(file));
    ASSERT_FALSE(expected.empty());
    DataBlock other = file;
    TMemIniData otherIni(other);
    for (const QString& key : expected.at(QStringLiteral("CONFIGURAZIONE_ANTICIPO"))) {
        const QString ident = key.section(u'=', 0, 0);
        otherIni.WriteString(QStringLiteral("CONFIGURAZIONE_ANTICIPO"), ident,
                             QString::number(key.section(u'=', 1).toInt() + 1));
    }
    otherIni.UpdateFile();
    const QString otherPath = data.filePath(QStringLiteral("Other.tap"));
    ASSERT_TRUE(saveEncryptedFile(other.plain(), otherPath));
    ASSERT_TRUE(program->serialDataModule->LoadConfiguration(nullptr, otherPath, false));
    ASSERT_NE(writtenKeys(*program->serialDataModule), expected);

    program->formMain->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(program->formMain->StatusBarMain().PanelText(2), QStringLiteral("Standard"));
    const std::map<QString, QStringList> actual = writtenKeys(*program->serialDataModule);
    for (const auto& [section, keys] : expected) {
        // Not a value: standard files are for any installation, a save names its own.
        if (section == QLatin1String("Customer"))
            continue;
        SCOPED_TRACE(section.toStdString());
        ASSERT_EQ(actual.count(section), 1u);
        for (const QString& key : keys)
            EXPECT_TRUE(actual.at(section).contains(key)) << key.toStdString();
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// The program on the demo data folder, shown, with a second window that has the focus.
class AcquisitionShortCuts : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = app::startUpShowingErrors(data_.programFile());
        ASSERT_TRUE(program_);
        program_->formMain->show();
        other_.show();
        other_.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &other_);
    }

    // Ctrl and `key` typed into the other window.
    void typeControl(Qt::Key key) { QTest::keyClick(&other_, key, Qt::ControlModifier); }

    scope::AcquisitionRecorder& recorder() { return *program_->acquisitionRecorder; }

    DemoDataFolder data_;
    testing_support::FakeClock clock_;
    testing_support::ScriptedDialogs dialogs_;
    std::optional<app::StartedProgram> program_;
    QWidget other_;
};

TEST_F(AcquisitionShortCuts, TheRecorderIsTheSerialModulesHookAndTheWindowOffersItsActions) {
    EXPECT_EQ(program_->serialDataModule->acquisitionHook(), &recorder());
    const QList<QAction*> actions = program_->formMain->actions();
    for (QAction* action : {recorder().ActionStartAcquisizione, recorder().ActionStopAcquisizione,
                            recorder().ActionSaveXLM})
        EXPECT_TRUE(actions.contains(action)) << action->objectName().toStdString();
}

// Ctrl+R does nothing before the first stop; Ctrl+F stops from any window and, the action
// being the sender, asks where to save; then Ctrl+R starts again.
TEST_F(AcquisitionShortCuts, WorkFromAnotherWindowOfTheProgram) {
    TSerialDataModule& serial = *program_->serialDataModule;
    ASSERT_TRUE(serial.ConnectAndIdentify(5, program_->formMain.get()));
    ASSERT_EQ(serial.ReadIdentification(), 0);
    typeControl(Qt::Key_R);
    EXPECT_FALSE(recorder().IsRecording());

    recorder().ActionStartAcquisizioneExecute(program_->formMain.get());
    ASSERT_TRUE(recorder().IsRecording());
    const QString path = data_.filePath(QStringLiteral("Acquisitions/first.mlx"));
    dialogs_.answerSaveFile(path);
    typeControl(Qt::Key_F);
    EXPECT_FALSE(recorder().IsRecording());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("<acquisitionData"));

    typeControl(Qt::Key_R);
    EXPECT_TRUE(recorder().IsRecording());
}

}  // namespace
