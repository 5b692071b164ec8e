#pragma once

#include <QString>
#include <initializer_list>
#include <span>

#include "platform/Seam.h"

// What the zip component shows or asks: a message with buttons, or a password. The dialog
// itself is built in controls/; below the user interface a headless presenter answers.
namespace zip {

// In the order the buttons are placed.
enum class TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};

class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (const TMsgDlgBtn button : buttons)
            bits_ |= bit(button);
    }
    bool contains(TMsgDlgBtn button) const { return (bits_ & bit(button)) != 0; }
    bool operator==(const TMsgDlgButtons&) const = default;

private:
    static unsigned bit(TMsgDlgBtn button) { return 1u << static_cast<unsigned>(button); }
    unsigned bits_ = 0;
};

// Dialog types, in bits 16 to 20 of a dialog's context; the low 16 bits are a number.
inline constexpr int kZipDialogWarning = 0x10;
inline constexpr int kZipDialogError = 0x11;
inline constexpr int kZipDialogInformation = 0x12;
inline constexpr int kZipDialogQuestion = 0x13;
inline constexpr int kZipDialogPassword = 0x14;

// Modal results.
inline constexpr int kZipResultOk = 1;
inline constexpr int kZipResultCancel = 2;

struct ZipDialogButton {
    TMsgDlgBtn button;
    int captionId;  // message id of the caption
    int modalResult;
};

// Every button a dialog can show, in placing order; Help and Close are never shown.
std::span<const ZipDialogButton> zipDialogButtons();
int zipModalResult(TMsgDlgBtn button);
// The button Enter presses: OK, else Yes, else Retry.
TMsgDlgBtn zipDefaultButton(const TMsgDlgButtons& buttons);
// The button Escape presses: Cancel, else No, else OK.
TMsgDlgBtn zipCancelButton(const TMsgDlgButtons& buttons);
// A context without a type is a warning.
int zipDialogContext(int context);
// The type (0x10-0x14) of a context.
int zipDialogType(int context);
// 0 warning, 1 error, 2 information, 3 question, 4 password (no icon, no sound).
int zipDialogKindIndex(int context);

struct ZipDialogRequest {
    QString title;
    QString text;
    TMsgDlgButtons buttons;
    int context = 0;
};

struct ZipDialogAnswer {
    int modalResult = 0;
    QString password;  // what was typed in a password dialog
};

class ZipDialogPresenter {
public:
    virtual ~ZipDialogPresenter() = default;
    virtual ZipDialogAnswer show(const ZipDialogRequest& request) = 0;

    // Shows nothing: the text goes to standard error and the answer is the Escape button's,
    // with no password.
    static ZipDialogPresenter& headless();
};

inline ZipDialogAnswer showZipDialog(const ZipDialogRequest& request) {
    return platform::Seam<ZipDialogPresenter>::get().show(request);
}

}  // namespace zip
