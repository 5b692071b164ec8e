#pragma once

#include "platform/Seam.h"

class QDialog;

namespace platform::gui {

// Runs the program's own dialogs modally. The Qt implementation enters the dialog's event loop;
// tests install a scripted double that drives the dialog without one, so no test ever waits on
// a user.
class ModalDialogs {
public:
    virtual ~ModalDialogs() = default;

    // The dialog's result code once it closed (QDialog::Accepted, QDialog::Rejected or what
    // done() was given).
    virtual int run(QDialog& dialog) = 0;

    // Without a user interface nothing is shown and every dialog is rejected.
    static ModalDialogs& headless();
};

// Shorthand for the installed implementation's run().
int runModal(QDialog& dialog);

// The modal run of Qt itself.
class QtModalDialogs final : public ModalDialogs {
public:
    int run(QDialog& dialog) override;
};

}  // namespace platform::gui
