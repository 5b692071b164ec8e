/*
 * Holds the button table and the rules that dialogs share, and answers dialogs when there is no
 * user interface. The headless presenter picks the Escape button of the request and looks up its
 * modal result in the table. The context functions take apart one number that carries the dialog
 * type above its low 16 bits.
 */
#include "zip/text/ZipDialog.h"

#include <cstdio>

namespace zip {

namespace {

constexpr ZipDialogButton kButtons[] = {
    {TMsgDlgBtn::mbYes, 10220, 6},      {TMsgDlgBtn::mbNo, 10221, 7},
    {TMsgDlgBtn::mbOK, 10222, 1},       {TMsgDlgBtn::mbCancel, 10223, 2},
    {TMsgDlgBtn::mbAbort, 10224, 3},    {TMsgDlgBtn::mbRetry, 10225, 4},
    {TMsgDlgBtn::mbIgnore, 10226, 5},   {TMsgDlgBtn::mbAll, 10227, 12},
    {TMsgDlgBtn::mbNoToAll, 10228, 13}, {TMsgDlgBtn::mbYesToAll, 10229, 14},
};

// A request with Yes and No is answered with No, 7; one with only OK counts as accepted, 1.
class HeadlessZipDialogs final : public ZipDialogPresenter {
public:
    ZipDialogAnswer show(const ZipDialogRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.title),
                     qUtf8Printable(request.text));
        return {zipModalResult(zipCancelButton(request.buttons)), {}};
    }
};

}  // namespace

std::span<const ZipDialogButton> zipDialogButtons() {
    return kButtons;
}

// Buttons without a table entry, Help and Close, give 0.
int zipModalResult(TMsgDlgBtn button) {
    for (const ZipDialogButton& entry : kButtons) {
        if (entry.button == button)
            return entry.modalResult;
    }
    return 0;
}

TMsgDlgBtn zipDefaultButton(const TMsgDlgButtons& buttons) {
    if (buttons.contains(TMsgDlgBtn::mbOK))
        return TMsgDlgBtn::mbOK;
    return buttons.contains(TMsgDlgBtn::mbYes) ? TMsgDlgBtn::mbYes : TMsgDlgBtn::mbRetry;
}

TMsgDlgBtn zipCancelButton(const TMsgDlgButtons& buttons) {
    if (buttons.contains(TMsgDlgBtn::mbCancel))
        return TMsgDlgBtn::mbCancel;
    return buttons.contains(TMsgDlgBtn::mbNo) ? TMsgDlgBtn::mbNo : TMsgDlgBtn::mbOK;
}

// Context 5 becomes 0x100005; one that has any type bit set is left alone.
int zipDialogContext(int context) {
    return (context & 0x1F0000) == 0 ? context | 0x100000 : context;
}

int zipDialogType(int context) {
    return (context >> 16) & 0x1F;
}

// The low three bits of the type are the index: 0x13 gives 3. Values above 4 are held at 4.
int zipDialogKindIndex(int context) {
    const int index = (context >> 16) & 0x7;
    return index > 4 ? 4 : index;
}

// Created on the first call and shared by all callers, so the reference stays valid until the
// program ends.
ZipDialogPresenter& ZipDialogPresenter::headless() {
    static HeadlessZipDialogs dialogs;
    return dialogs;
}

}  // namespace zip
