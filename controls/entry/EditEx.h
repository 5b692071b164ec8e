#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "controls/base/ChildLabel.h"
#include "controls/base/ControlBase.h"
#include "controls/entry/GuardedEdit.h"

namespace controls {

class TEditEx;

// Validation of a typed text: the handler may change `newValue` or refuse it with `Abort`.
using TTextChangeEvent = std::function<void(TEditEx& sender, QString& newValue,
                                            const QString& existingValue, bool& Abort)>;

// A one-line text field with a caption label whose typed text counts only once accepted:
// Enter accepts it through OnTextChange, Escape puts the accepted text back, and leaving the
// field discards it (with Validation) or accepts it (without). Enter, Up and Down then move the
// focus by MoveFocusMode.
class TEditEx : public ControlBase<QLineEdit>, public GuardedEdit {
    Q_OBJECT

public:
    explicit TEditEx(QWidget* parent = nullptr);

    // Shows `text` and makes it the accepted text: the program sets texts this way.
    void SetText(const QString& text);

    TChildLabel* Label() const { return label_; }
    bool LabelPresent() const { return labelPresent_; }
    void SetLabelPresent(bool present);
    // Makes the caption label, captioned with the field's name, when LabelPresent asks for one
    // and there is none; frees it when LabelPresent is off.
    void SetupInternalLabel();

    // Free tags for the owner.
    int DataCode = -1;
    int DataIndex = -1;

    TTextChangeEvent OnTextChange;

    // Takes the typed text through DoDataChange, or restores the accepted one.
    bool AcquireValue() override;
    // Shows the accepted text again, with the stop beep.
    void RestoreValue() override;
    // Fires OnTextChange; true unless the handler aborted.
    bool DoDataChange(QString& newValue, const QString& existingValue);

    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void EnabledChanged(bool enabled) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<TChildLabel> label_;
    bool labelPresent_ = true;
    QString accepted_;
};

}  // namespace controls
