/*
 * Runs modal dialogs without blocking, by showing each expected one and letting the next scripted
 * step operate it. The step has to close the dialog before returning, because run() reads the
 * result straight afterwards.
 */
#include "tests/support/ScriptedModalDialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>

namespace testing_support {

using platform::Seam;
using platform::gui::ModalDialogs;

ScriptedModalDialogs::ScriptedModalDialogs() : previous_(Seam<ModalDialogs>::install(this)) {}

ScriptedModalDialogs::~ScriptedModalDialogs() {
    Seam<ModalDialogs>::install(previous_);
    if (!script_.empty())
        ADD_FAILURE() << script_.size() << " scripted modal dialog(s) never shown";
}

ScriptedModalDialogs& ScriptedModalDialogs::then(Step step) {
    script_.push_back(std::move(step));
    return *this;
}

int ScriptedModalDialogs::run(QDialog& dialog) {
    shown_.push_back(dialog.windowTitle());
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog.windowTitle().toStdString() << "\"";
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a step that opens another modal dialog re-enters
    // run() and gets the following step.
    const Step step = std::move(script_.front());
    script_.pop_front();
    // Clears a result left by an earlier run of the same dialog object.
    dialog.setResult(0);
    dialog.show();
    dialog.activateWindow();
    QCoreApplication::processEvents();
    step(dialog);
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the script left \"" << dialog.windowTitle().toStdString() << "\" open";
        dialog.hide();
        return QDialog::Rejected;
    }
    return dialog.result();
}

}  // namespace testing_support
