#pragma once

#include <QDialog>
#include <optional>

#include "platform/system/Beep.h"
#include "zip/text/ZipDialog.h"

class QLineEdit;

// The zip component's own message and password box, laid out by hand in dialog units of its
// font so that it looks the same wherever it appears: icon, word-wrapped text, an optional
// masked field and a centred row of buttons whose captions come from the zip message table.
class TZipDialogBox : public QDialog {
public:
    TZipDialogBox(QWidget* owner, int context);

    void Build(const QString& title, const QString& text, const zip::TMsgDlgButtons& buttons);
    int DialogType() const { return zip::zipDialogType(context_); }
    // What was typed into the password field; empty without one.
    QString PwdText() const;
    // Sounds the type's beep, then runs the box modally; the modal result.
    int ShowModal();

    int averageCharWidth() const { return avgWidth_; }
    int averageCharHeight() const { return avgHeight_; }

    // Escape and closing the window answer with the Escape button's result.
    void reject() override;

private:
    int horizontal(int units) const { return units * avgWidth_ / 4; }
    int vertical(int units) const { return units * avgHeight_ / 8; }

    int avgWidth_ = 0;
    int avgHeight_ = 0;
    QLineEdit* password_ = nullptr;
    std::optional<platform::BeepKind> beepKind_;
    int kindIndex_ = 0;
    int context_ = 0;
    int escapeResult_ = zip::kZipResultCancel;
};
