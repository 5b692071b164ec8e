#pragma once

#include <QString>
#include <optional>

#include "platform/Colour.h"
#include "platform/Seam.h"

class QPrinter;

namespace platform {

enum class MessageIcon { None, Stop, Exclamation, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
// The numbers are those the program has always compared answers with.
enum class MessageAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // The button that Enter presses; the first of `buttons` when not given.
    std::optional<MessageAnswer> defaultAnswer = std::nullopt;
};

struct FileDialogRequest {
    QString caption;
    // "Description|*.a;*.b|Description|*.c", the form the program writes its filters in.
    QString filter;
    int filterIndex = 1;  // 1-based, as the program counts filters
    QString initialFolder;
    QString fileName;          // the proposed name
    QString defaultExtension;  // without the dot; added when the user types none
    // Off where the caller asks its own question about an existing file, so the user is not
    // asked twice.
    bool confirmOverwrite = true;
};

struct FileDialogResult {
    QString fileName;
    int filterIndex = 1;
};

// Everything modal that the program shows. The Qt implementation lives in platform/gui; tests
// install a scripted double, so no test ever waits on a real dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MessageAnswer message(const MessageRequest& request) = 0;
    virtual std::optional<FileDialogResult> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) = 0;
    // Lets the user set up `printer`; false when the user cancels.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    virtual std::optional<TColor> chooseColour(TColor initial) = 0;

    // Without a user interface: messages go to standard error and every question is answered
    // with its negative choice, every file or colour dialog with cancel.
    static Dialogs& headless();
};

// The answer of the declining button of `buttons` (Ok when there is no other).
MessageAnswer decliningAnswer(MessageButtons buttons);

// Shorthand for the installed dialogs' message().
MessageAnswer showMessage(const QString& text, const QString& caption, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok);

}  // namespace platform
