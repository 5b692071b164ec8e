/*
 * Checks the scripted dialogs that other tests rely on, and the conversion of file filters to Qt's
 * form. A ScriptedDialogs object installs itself as the current Dialogs while it lives, hands out
 * its queued answers in order and records each request. A wrong script has to fail the test, so
 * those cases wrap the call in EXPECT_NONFATAL_FAILURE, which expects exactly one failure
 * containing the given text.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/files/FileFilter.h"
#include "platform/system/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using namespace platform;
using testing_support::ScriptedDialogs;

TEST(ScriptedDialogs, AnswersInOrderAndRecordsCaptionsAndIcons) {
    ScriptedDialogs dialogs;
    dialogs.answerMessage(MessageAnswer::Yes).answerSaveFile(QStringLiteral("/tmp/a.tap"));
    dialogs.answerMessage(MessageAnswer::Ok);

    EXPECT_EQ(showMessage(QStringLiteral("Overwrite?"), QStringLiteral("Velmor"),
                          MessageIcon::Exclamation, MessageButtons::YesNo),
              MessageAnswer::Yes);
    FileDialogRequest save;
    save.caption = QStringLiteral("Save configuration");
    save.filterIndex = 2;
    const auto chosen = Seam<Dialogs>::get().saveFile(save);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->fileName, QStringLiteral("/tmp/a.tap"));
    // The script supplies just a file name; the filter index is the 2 of the request.
    EXPECT_EQ(chosen->filterIndex, 2);
    EXPECT_EQ(showMessage(QStringLiteral("Done"), QStringLiteral("Velmor"), MessageIcon::Stop),
              MessageAnswer::Ok);

    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Velmor"));
    EXPECT_EQ(dialogs.shown()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(dialogs.shown()[1].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.shown()[1].caption, QStringLiteral("Save configuration"));
    EXPECT_EQ(dialogs.shown()[2].icon, MessageIcon::Stop);
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
}

TEST(ScriptedDialogs, AnUnexpectedDialogFailsTheTestAndIsDeclined) {
    ScriptedDialogs dialogs;
    // Starts as Yes, so that the No below proves that the unexpected question was declined.
    MessageAnswer answer = MessageAnswer::Yes;
    EXPECT_NONFATAL_FAILURE(answer = showMessage(QStringLiteral("Sure?"), QStringLiteral("X"),
                                                 MessageIcon::Exclamation, MessageButtons::YesNo),
                            "unexpected message");
    EXPECT_EQ(answer, MessageAnswer::No);
}

TEST(ScriptedDialogs, ADialogOfAnotherKindFailsTheTest) {
    ScriptedDialogs dialogs;
    dialogs.answerOpenFile(QStringLiteral("/x"));
    EXPECT_NONFATAL_FAILURE(
        showMessage(QStringLiteral("Hello"), QStringLiteral("X"), MessageIcon::Stop),
        "expected a open-file dialog");
    // Drops what is left of the script, so that the destructor has no unused answer to report
    // outside the expected failure.
    dialogs.clearScript();
}

TEST(ScriptedDialogs, AnswersNeverUsedFailTheTest) {
    // The object lives inside the macro's statement because the failure is raised when it is
    // destroyed.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.answerMessage(MessageAnswer::Ok);
        },
        "was never shown");
}

TEST(ScriptedDialogs, RestoresThePreviousDialogsWhenItGoes) {
    Dialogs* before = &Seam<Dialogs>::get();
    {
        ScriptedDialogs inner;
        EXPECT_EQ(&Seam<Dialogs>::get(), &inner);
    }
    // The previous object must be back, or later calls would reach a destroyed one.
    EXPECT_EQ(&Seam<Dialogs>::get(), before);
}

TEST(FileFilter, ProgramFiltersBecomeQtFilters) {
    // The program's filter alternates descriptions and masks, separated by bars; each pair becomes
    // one Qt filter with the mask in brackets.
    EXPECT_EQ(
        qtFileFilters(QStringLiteral("Configuration|*.tap|All files|*.*")),
        (QStringList{QStringLiteral("Configuration (*.tap)"), QStringLiteral("All files (*.*)")}));
    // Qt separates masks by spaces, so "*.ktp;*.obd" is rewritten and added, although the
    // description already names the masks with a semicolon.
    EXPECT_EQ(qtFileFilters(QStringLiteral("Firmware (*.ktp;*.obd)|*.ktp;*.obd")),
              QStringList{QStringLiteral("Firmware (*.ktp;*.obd) (*.ktp *.obd)")});
    // Here the description already ends in the mask as Qt writes it, so it is not added a second
    // time.
    EXPECT_EQ(qtFileFilters(QStringLiteral("Acquisitions (*.mlx)|*.mlx")),
              QStringList{QStringLiteral("Acquisitions (*.mlx)")});
    EXPECT_TRUE(qtFileFilters(QString()).isEmpty());
}

}  // namespace
