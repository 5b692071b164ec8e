/*
 * Passes modal runs to the implementation the seam holds, and supplies two: one that answers at
 * once and one that runs Qt's event loop.
 */
#include "platform/gui/ModalDialogs.h"

#include <QDialog>

namespace platform::gui {

namespace {

class HeadlessModalDialogs final : public ModalDialogs {
public:
    int run(QDialog&) override { return QDialog::Rejected; }
};

}  // namespace

ModalDialogs& ModalDialogs::headless() {
    static HeadlessModalDialogs dialogs;
    return dialogs;
}

int runModal(QDialog& dialog) {
    return Seam<ModalDialogs>::get().run(dialog);
}

int QtModalDialogs::run(QDialog& dialog) {
    return dialog.exec();
}

}  // namespace platform::gui
