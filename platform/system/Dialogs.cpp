/*
 * Answers dialogs when no user is there: a message is printed and gets decliningAnswer for its
 * buttons, and the choosers report a cancel. showMessage goes through whichever dialogs the seam
 * holds.
 */
#include "platform/system/Dialogs.h"

#include <cstdio>

namespace platform {

namespace {

class HeadlessDialogs final : public Dialogs {
public:
    MessageAnswer message(const MessageRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.caption),
                     qUtf8Printable(request.text));
        // The request's defaultAnswer is not consulted: a YesNo question with Yes as its default
        // still yields No.
        return decliningAnswer(request.buttons);
    }
    std::optional<FileDialogResult> openFile(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<FileDialogResult> saveFile(const FileDialogRequest&) override {
        return std::nullopt;
    }
    bool choosePrinter(QPrinter&) override { return false; }
    std::optional<TColor> chooseColour(TColor) override { return std::nullopt; }
};

}  // namespace

Dialogs& Dialogs::headless() {
    static HeadlessDialogs dialogs;
    return dialogs;
}

MessageAnswer decliningAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::OkCancel:
        case MessageButtons::RetryCancel:
        // Cancel wins wherever the set offers it, so this one gives Cancel, not No.
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Cancel;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::AbortRetryIgnore:
            return MessageAnswer::Abort;
    }
    // Reached only by a value outside the enumeration; without a default label the compiler can
    // warn about a new button set that has no case.
    return MessageAnswer::Cancel;
}

MessageAnswer showMessage(const QString& text, const QString& caption, MessageIcon icon,
                          MessageButtons buttons) {
    return Seam<Dialogs>::get().message({text, caption, icon, buttons});
}

}  // namespace platform
