/*
 * Starts the whole program on a demo data folder whose protocol library has been deleted, then
 * runs one command per parameterized test and counts the message boxes. The fixture object deletes
 * the file, queues the answer to the start-up message, starts the program and shows its window, in
 * that order. Each case then queues answers for its own dialogs before it acts. The count runs on
 * from start-up, so a test compares totals and not what the command alone added.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <functional>
#include <ostream>
#include <string>

#include "app/startup/Startup.h"
#include "device/link/ZulConnection.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "tests/app/DemoDataFolder.h"
#include "tests/support/DeviceChangeDouble.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using platform::MessageAnswer;

constexpr char kLibraryMessage[] = "SER dll not found or out of date!";

// The program on the demo data folder whose protocol library is gone, as after an incomplete
// installation.
class WithoutProtocolLibrary {
public:
    WithoutProtocolLibrary() {
        // A constructor cannot use the ASSERT macros, which return from the function; a failed
        // removal is recorded and start-up still runs.
        EXPECT_TRUE(QFile::remove(data.filePath(QStringLiteral("ProtoZul.so"))));
        dialogs.answerMessage(MessageAnswer::Ok);
        program = app::startUpShowingErrors(data.programFile());
        // On a failed start the optional stays empty and window() must not be called, so the test
        // asserts program before anything else.
        if (!program)
            return;
        window().show();
        QCoreApplication::processEvents();
    }

    app::TFormMain& window() { return *program->formMain; }
    void trigger(const char* action) {
        window().action(QString::fromLatin1(action))->trigger();
        // Delivers events the action has posted, so that their effects are in before the caller
        // counts messages.
        QCoreApplication::processEvents();
    }
    // Every dialog shown since start-up; each is the library's message.
    std::size_t libraryMessages() const {
        std::size_t count = 0;
        for (const auto& shown : dialogs.shown()) {
            // File dialogs are passed over: after Load the list also holds the open dialog, yet
            // the count is 2, one from start-up and one from the command.
            if (shown.kind == testing_support::ScriptedDialogs::Kind::Message) {
                EXPECT_EQ(shown.text, QString::fromLatin1(kLibraryMessage));
                ++count;
            }
        }
        return count;
    }

    DemoDataFolder data;
    testing_support::FakeClock clock;
    testing_support::DeviceChangeDouble changes;
    testing_support::ScriptedDialogs dialogs;
    // Declared last and so destroyed first, while the dialogs, the clock and the data folder still
    // exist.
    std::optional<app::StartedProgram> program;
};

struct CommandCase {
    const char* name;
    // Scripts the command's dialogs, the library's message among them, and runs it.
    std::function<void(WithoutProtocolLibrary&)> run;
    // 1 for a command the user gives; what the system does unasked says nothing.
    std::size_t messages;

    friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
};

class MissingLibrary : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MissingLibrary, EachCommandSaysSoOnceAtMost) {
    const CommandCase& c = GetParam();
    WithoutProtocolLibrary p;
    ASSERT_TRUE(p.program);
    ASSERT_EQ(p.libraryMessages(), 1u) << "start-up says it once";
    // With no answer left over from start-up, the first one a case queues goes to the command's
    // first dialog.
    ASSERT_EQ(p.dialogs.pendingAnswers(), 0u);

    c.run(p);

    EXPECT_EQ(p.libraryMessages(), 1u + c.messages);
    EXPECT_FALSE(p.program->serialDataModule->ZulConnection().libLoaded());
}

// The names become test name suffixes, as in "EachCommandSaysSoOnceAtMost/Load", so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, MissingLibrary,
    ::testing::Values(
        CommandCase{"OfflineSave",
                    [](WithoutProtocolLibrary& p) {
                        const QString file = p.data.filePath(QStringLiteral("Configuration/Mine"));
                        // Answers are queued in the order the dialogs appear: the file name first,
                        // then the library's message.
                        p.dialogs.answerSaveFile(file).answerMessage(MessageAnswer::Ok);
                        p.trigger("ActionSalvaFile");
                        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".tap")));
                    },
                    1},
        CommandCase{"Load",
                    [](WithoutProtocolLibrary& p) {
                        p.dialogs
                            .answerOpenFile(
                                p.data.filePath(QStringLiteral("Configuration/Standard.tap")))
                            .answerMessage(MessageAnswer::Ok);
                        p.trigger("ActionCaricaFile");
                    },
                    1},
        CommandCase{"ReadAll",
                    [](WithoutProtocolLibrary& p) {
                        p.dialogs.answerMessage(MessageAnswer::Ok);
                        // This goes through a button and not an action, so trigger() does not
                        // serve and events are processed by hand.
                        p.window().component<QPushButton>(QStringLiteral("ButtonRefresh"))->click();
                        QCoreApplication::processEvents();
                    },
                    1},
        CommandCase{"Connect",
                    [](WithoutProtocolLibrary& p) {
                        p.dialogs.answerMessage(MessageAnswer::Ok);
                        p.trigger("ActionConnect");
                    },
                    1},
        CommandCase{"ProgrammingOpensNoFile",
                    [](WithoutProtocolLibrary& p) {
                        p.dialogs.answerMessage(MessageAnswer::Ok);
                        p.trigger("ActionProgramma");
                    },
                    1},
        CommandCase{"TwoDeviceChanges",
                    [](WithoutProtocolLibrary& p) {
                        // No answer is queued, and the total must stay at 1 after both changes.
                        for (int i = 0; i < 2; ++i) {
                            p.changes.fire();
                            QCoreApplication::processEvents();
                        }
                    },
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
