#pragma once

#include "zip/text/ZipDialog.h"

// Shows the zip component's dialogs as TZipDialogBox over the active window; the program
// installs it beside its other Qt seams.
class QtZipDialogPresenter final : public zip::ZipDialogPresenter {
public:
    zip::ZipDialogAnswer show(const zip::ZipDialogRequest& request) override;
};
