/*
 * Checks what runModal does when no user answers: the headless runner rejects at once, and
 * ScriptedModalDialogs runs one queued step on each dialog shown. A step acts as the user and has
 * to close the dialog itself. The scripted object must be alive before runModal is called, because
 * it takes over the calls while it exists.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include "platform/gui/ModalDialogs.h"
#include "tests/support/ScriptedModalDialogs.h"

namespace {

using platform::gui::ModalDialogs;
using platform::gui::runModal;
using testing_support::ScriptedModalDialogs;

TEST(ModalDialogs, WithoutAUserInterfaceNothingIsShownAndTheDialogIsRejected) {
    QDialog dialog;
    EXPECT_EQ(ModalDialogs::headless().run(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ScriptedModalDialogs, RunsEachStepOnTheShownDialogAndReturnsItsResult) {
    ScriptedModalDialogs modal;
    QString typed;
    modal
        .then([&](QDialog& dialog) {
            EXPECT_TRUE(dialog.isVisible());
            auto* edit = dialog.findChild<QLineEdit*>();
            edit->insert(QStringLiteral("12"));
            typed = edit->text();
            dialog.accept();
        })
        .then([](QDialog& dialog) { dialog.done(7); });
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("First"));
    new QLineEdit(&dialog);

    EXPECT_EQ(runModal(dialog), QDialog::Accepted);
    dialog.setWindowTitle(QStringLiteral("Second"));
    // The same dialog is run again, and the second step's done(7) comes back unchanged as the
    // result.
    EXPECT_EQ(runModal(dialog), 7);

    EXPECT_EQ(typed, QStringLiteral("12"));
    EXPECT_EQ(modal.shown(), (std::vector<QString>{"First", "Second"}));
    EXPECT_EQ(modal.pendingSteps(), 0u);
}

TEST(ScriptedModalDialogs, AnUnexpectedDialogOrOneLeftOpenFailsTheTestAndIsRejected) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Surprise"));
    {
        ScriptedModalDialogs modal;
        // Starts as Accepted so that Rejected below can only come from the call.
        int result = QDialog::Accepted;
        EXPECT_NONFATAL_FAILURE(result = runModal(dialog), "unexpected modal dialog \"Surprise\"");
        EXPECT_EQ(result, QDialog::Rejected);
    }
    ScriptedModalDialogs modal;
    // This step returns without closing the dialog, so the runner has to report it and close it,
    // or runModal would not end as rejected.
    modal.then([](QDialog&) {});
    int result = QDialog::Accepted;
    EXPECT_NONFATAL_FAILURE(result = runModal(dialog), "left \"Surprise\" open");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
