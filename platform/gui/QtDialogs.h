#pragma once

#include "platform/system/Dialogs.h"

namespace platform::gui {

// The dialogs of the program, each owned by the active window (or the main window while none is
// active), which is active again when the dialog closes.
class QtDialogs final : public Dialogs {
public:
    MessageAnswer message(const MessageRequest& request) override;
    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override;
    bool choosePrinter(QPrinter& printer) override;
    std::optional<TColor> chooseColour(TColor initial) override;
};

}  // namespace platform::gui
