#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "controls/base/ChildLabel.h"
#include "controls/base/ControlBase.h"
#include "controls/entry/FocusChain.h"

namespace controls {

class TEditEx;

enum TMoveFocusMode { mfNone, mfTabOrder, mfSelected };

// Validation of a typed text: the handler may change `newValue` or refuse it with `Abort`.
using TTextChangeEvent = std::function<void(TEditEx& sender, QString& newValue,
                                            const QString& existingValue, bool& Abort)>;

// A one-line text field with a caption label whose typed text counts only once accepted:
// Enter accepts it through OnTextChange, Escape puts the accepted text back, and leaving the
// field discards it (with Validation) or accepts it (without). Enter, Up and Down then move the
// focus by MoveFocusMode.
class TEditEx : public ControlBase<QLineEdit>, public ChainLinks {
    Q_OBJECT

public:
    explicit TEditEx(QWidget* parent = nullptr);

    // Shows `text` and makes it the accepted text: the program sets texts this way.
    void SetText(const QString& text);

    TChildLabel* Label() const { return label_; }
    bool LabelPresent() const { return labelPresent_; }
    void SetLabelPresent(bool present);

    bool Validation() const { return validation_; }
    void SetValidation(bool validation) { validation_ = validation; }
    TMoveFocusMode MoveFocusMode() const { return moveFocusMode_; }
    void SetMoveFocusMode(TMoveFocusMode mode) { moveFocusMode_ = mode; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    // The height follows the font: the field's natural height.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    // Free tags for the owner.
    int DataCode = -1;
    int DataIndex = -1;

    TTextChangeEvent OnTextChange;

    // Takes the typed text through DoDataChange, or restores the accepted one.
    bool AcquireValue();
    // Shows the accepted text again, with the stop beep.
    void RestoreValue();
    // Fires OnTextChange; true unless the handler aborted.
    bool DoDataChange(QString& newValue, const QString& existingValue);
    void FocusNextControl();
    void FocusPrevControl();

    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void EnabledChanged(bool enabled) override;
    void changeEvent(QEvent* event) override;

private:
    void setupInternalLabel();
    void focusAlong(bool forward);
    void fitHeight();

    QPointer<TChildLabel> label_;
    bool labelPresent_ = true;
    bool validation_ = true;
    TMoveFocusMode moveFocusMode_ = mfTabOrder;
    TAlignment alignment_ = taRightJustify;
    bool autoSelect_ = true;
    bool autoSize_ = true;
    QString accepted_;
    bool edited_ = false;
};

}  // namespace controls
