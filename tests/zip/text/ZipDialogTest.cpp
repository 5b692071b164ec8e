/*
 * Checks how a zip dialog is answered without a user, by the headless presenter or by a test's
 * script, and how buttons and context numbers are interpreted. Requests go through showZipDialog,
 * which hands them to the presenter in place at that moment. The presenter objects are therefore
 * created before the calls and live until their scope ends. The last two tests expect failures
 * from the script helper itself.
 */
#include "zip/text/ZipDialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/ScriptedZipDialogs.h"

namespace {

using namespace zip;
using testing_support::ScriptedZipDialogs;

TEST(ZipDialog, HeadlessAnswersWithTheEscapeButton) {
    struct Row {
        TMsgDlgButtons buttons;
        int result;
    };
    // The answer is Cancel (2) if offered, else No (7), else OK (1). Abort, Retry and Ignore hold
    // none of these, so the answer is OK's 1 although that button was not offered.
    const Row rows[] = {
        {{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, 2},
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 7},
        {{TMsgDlgBtn::mbOK}, 1},
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 2},
        {{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore}, 1},
    };
    platform::ScopedSeam<ZipDialogPresenter> headless(ZipDialogPresenter::headless());
    for (const Row& row : rows) {
        const ZipDialogAnswer answer =
            showZipDialog({QStringLiteral("Velmor"), QStringLiteral("Text"), row.buttons, 0});
        EXPECT_EQ(answer.modalResult, row.result);
        EXPECT_TRUE(answer.password.isEmpty());
    }
}

TEST(ZipDialog, DefaultEscapeAndTypes) {
    const TMsgDlgButtons okCancel{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel};
    const TMsgDlgButtons yesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
    const TMsgDlgButtons abortRetry{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry};
    EXPECT_EQ(zipDefaultButton(okCancel), TMsgDlgBtn::mbOK);
    EXPECT_EQ(zipCancelButton(okCancel), TMsgDlgBtn::mbCancel);
    EXPECT_EQ(zipDefaultButton(yesNo), TMsgDlgBtn::mbYes);
    EXPECT_EQ(zipCancelButton(yesNo), TMsgDlgBtn::mbNo);
    // Without OK or Yes the default falls to Retry, while the escape button falls to an OK that is
    // not in the set.
    EXPECT_EQ(zipDefaultButton(abortRetry), TMsgDlgBtn::mbRetry);
    EXPECT_EQ(zipCancelButton(abortRetry), TMsgDlgBtn::mbOK);
    // 0x0007 carries no type bits, so zipDialogContext supplies one that reads as a warning. A
    // context that already has a type, as below, stays as it is.
    EXPECT_EQ(zipDialogType(zipDialogContext(0x0007)), kZipDialogWarning);
    EXPECT_EQ(zipDialogContext(0x140007), 0x140007);
    EXPECT_EQ(zipDialogKindIndex(0x130000), 3);
    EXPECT_EQ(zipDialogKindIndex(0x170000), 4);
    // Kinds above 4 are held at 4.
    EXPECT_EQ(zipDialogKindIndex(0x1F0000), 4);
}

TEST(ScriptedZipDialogs, AnswersInOrderAndRecordsRequests) {
    ScriptedZipDialogs dialogs;
    dialogs.answer(1, QStringLiteral("secret")).answer(7);
    EXPECT_EQ(
        showZipDialog({QStringLiteral("A"), QStringLiteral("Password"), {}, 0x140000}).password,
        QStringLiteral("secret"));
    EXPECT_EQ(showZipDialog({QStringLiteral("B"), QStringLiteral("Sure?"), {}, 0}).modalResult, 7);
    // An assertion, because the indexing below needs both entries.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].context, 0x140000);
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("B"));
}

TEST(ScriptedZipDialogs, AnUnannouncedDialogFailsTheTest) {
    ScriptedZipDialogs dialogs;
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = showZipDialog({QStringLiteral("X"),
                                                    QStringLiteral("Sure?"),
                                                    {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                                    0})
                                         .modalResult,
                            "unexpected zip dialog");
    // After reporting the failure the script still answers like the headless presenter, with No,
    // so the code under test can go on.
    EXPECT_EQ(result, 7);
}

TEST(ScriptedZipDialogs, AnswersNeverUsedFailTheTest) {
    // The inner block ends the script's life inside the checked statement, so the failure that its
    // destructor reports is caught here.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedZipDialogs dialogs;
            dialogs.answer(1);
        },
        "was never shown");
}

}  // namespace
