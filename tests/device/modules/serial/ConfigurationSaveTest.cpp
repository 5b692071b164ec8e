/*
 * Runs SaveConfigurationFile against a simulated module and checks what it leaves behind in the
 * target file, the message boxes, the module's call log and the posted events. The fixture gives a
 * test its own temporary folder, and every test builds its own simulator. Tests that expect a
 * message queue the answer before they save. Where the log matters it is cleared just before the
 * save, so that calls made while opening the link don't count. The last two tests observe a
 * successful save from inside, through progress events and the wait panel callback.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include "device/files/encrypted/EncryptedFile.h"
#include "device/link/DeviceEventCodes.h"
#include "device/modules/TextNumbers.h"
#include "device/values/TZulSerialData.h"
#include "tests/device/ModulesOnSimulator.h"

namespace {

using namespace texts::dataModules;
using platform::MessageAnswer;

QString t(int number) {
    return QStringLiteral("T%1").arg(number);
}

// Stops at the first element write with code 33 in the log. A write through any other operation
// doesn't match, even with the same code.
bool namedInModule(protozul::CallLog& log) {
    return std::ranges::any_of(log.calls(), [](const protozul::Call& call) {
        return call.operation == protozul::Operation::WriteElement && call.code == 33;
    });
}

class ConfigurationSave : public testing::Test {
protected:
    // Only builds the path and creates nothing, so a test decides for itself whether the file, or
    // even its folder, exists.
    QString target(const QString& name = QStringLiteral("My.tap")) const {
        return QDir(folder.path()).filePath(name);
    }

    QTemporaryDir folder;
};

TEST_F(ConfigurationSave, AWriteProtectedTargetIsRefusedAndKept) {
    ModulesOnSimulator on(60, 1);
    QFile file(target());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old contents");
    file.close();
    // Permission bits alone decide, so the refusal holds for the administrator too.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    on.modules.dialogs.answerMessage(MessageAnswer::Ok);

    EXPECT_FALSE(on.serial().SaveConfigurationFile(target(), nullptr));

    ASSERT_EQ(on.modules.dialogs.shown().size(), 1u);
    EXPECT_EQ(on.modules.dialogs.shown()[0].text, t(kFileNotWrittenOrRead));
    EXPECT_EQ(on.modules.dialogs.shown()[0].caption, t(kWarningTitle));
    // Owner read permission was left on, so the file can be reopened. The comparison would also
    // catch a save that truncated the file before giving up.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old contents");
}

TEST_F(ConfigurationSave, AFailedWriteNamesNothingAndReportsOnlyTheFileError) {
    ModulesOnSimulator on(60, 1);
    ASSERT_TRUE(on.openLink());
    DeviceEventWindow form;
    on.library.log().clear();
    on.modules.dialogs.answerMessage(MessageAnswer::Ok);

    // The subfolder doesn't exist, so the file can't be created. The last check of this test makes
    // sure the save didn't create the folder either.
    EXPECT_FALSE(
        on.serial().SaveConfigurationFile(target(QStringLiteral("missing/My.tap")), nullptr));

    ASSERT_EQ(on.modules.dialogs.shown().size(), 1u);
    EXPECT_EQ(on.modules.dialogs.shown()[0].text, t(kFileNotWrittenOrRead));
    EXPECT_EQ(on.modules.dialogs.shown()[0].caption, t(kFileErrorTitle));
    EXPECT_FALSE(namedInModule(on.library.log()));
    // Events are posted and reach the form only when delivered. Without this call the empty list
    // below would prove nothing.
    ModulesOnSimulator::deliverPosted();
    EXPECT_TRUE(form.events.empty());
    EXPECT_TRUE(on.serial().ConfigurationName.isEmpty());
    EXPECT_FALSE(QDir(folder.path()).exists(QStringLiteral("missing")));
}

TEST_F(ConfigurationSave, ValuesThatCannotBeWrittenAreListedAndTheModuleStaysUnnamed) {
    ModulesOnSimulator on(60, 1);
    ASSERT_TRUE(on.openLink());
    // One value in each of two modules loses its file key. The message must list both by value
    // name, the serial module's first.
    on.serial().Value(u"TempoPerDurataLivelloCostante")->SetFileKeyName(QString());
    on.level().Value(u"RegistroFlag")->SetFileKeyName(QString());
    on.library.log().clear();
    on.modules.dialogs.answerMessage(MessageAnswer::Ok);

    EXPECT_FALSE(on.serial().SaveConfigurationFile(target(), nullptr));

    ASSERT_EQ(on.modules.dialogs.shown().size(), 1u);
    EXPECT_EQ(on.modules.dialogs.shown()[0].text,
              t(kParametersNotSaved) + QStringLiteral("\nTempoPerDurataLivelloCostante\n"
                                                      "RegistroFlag\n"));
    EXPECT_EQ(on.modules.dialogs.shown()[0].caption, t(kWarningTitle));
    // The save reports failure, yet the file exists and decrypts: values without a key don't stop
    // the file from being written.
    DataBlock block;
    EXPECT_TRUE(DecryptFileToMemory(target(), block));
    EXPECT_FALSE(namedInModule(on.library.log()));
}

// Looks into the temporary folder at every progress step, while the save is under way.
class TemporaryFolderWatcher : public QObject {
public:
    explicit TemporaryFolderWatcher(QString folder) : folder_(std::move(folder)) {}

    bool event(QEvent* e) override {
        if (e->type() != platform::WindowMessage::eventType(platform::WM_DEVICE_EVENT))
            return QObject::event(e);
        // Counted apart from the findings, because an empty list means something only if at least
        // one look took place.
        ++looks;
        seen += QDir(folder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        return true;
    }

    int looks = 0;
    QStringList seen;

private:
    QString folder_;
};

TEST_F(ConfigurationSave, NoPlainTextReachesTheTemporaryFolder) {
    ModulesOnSimulator on(60, 1);
    QTemporaryDir temporary;
    TemporaryFolderWatcher watcher(temporary.path());
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));

    // EXPECT rather than ASSERT, so that a failed save still reaches the line that puts TMPDIR
    // back for the rest of the process.
    EXPECT_TRUE(on.serial().SaveConfigurationFile(target(), &watcher));

    qputenv("TMPDIR", previous);
    EXPECT_GT(watcher.looks, 0);
    EXPECT_TRUE(watcher.seen.isEmpty()) << watcher.seen.join(u' ').toStdString();
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("My.tap")});
}

TEST_F(ConfigurationSave, TheBusyPanelShowsTheSavingTextAndThePollComesBack) {
    ModulesOnSimulator on(60, 1);
    on.serial().EnableRefresh(true);
    std::vector<std::pair<QString, bool>> panel;
    std::vector<bool> pollRunning;
    // Samples the poll state at the moment of each panel call. The expected pair, false then true,
    // means the poll has stopped before the panel appears and runs again before it is taken away.
    on.serial().WaitPanelCallback = [&](const QString& text, bool, bool show) {
        panel.emplace_back(text, show);
        pollRunning.push_back(on.serial().RefreshEnabled());
    };
    EXPECT_TRUE(on.serial().SaveConfigurationFile(target(), nullptr));
    const std::vector<std::pair<QString, bool>> expected = {{t(kSavingConfiguration), true},
                                                            {QString(), false}};
    EXPECT_EQ(panel, expected);
    EXPECT_EQ(pollRunning, (std::vector<bool>{false, true}));
    EXPECT_TRUE(on.serial().RefreshEnabled());
}

}  // namespace
