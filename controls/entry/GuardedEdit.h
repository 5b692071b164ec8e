#pragma once

#include <QChar>
#include <Qt>

#include "controls/base/AutoSizeLabel.h"
#include "controls/entry/FocusChain.h"

class QLineEdit;

namespace controls {

class ControlCore;

enum TMoveFocusMode { mfNone, mfTabOrder, mfSelected };

// The steps of a one-line field whose typed entry counts only once accepted, shared by the text
// and the numeric field of that kind: Enter accepts, Escape restores, leaving the field discards
// the entry (with Validation) or accepts it (without), and Enter, Up and Down move the focus by
// MoveFocusMode. The field says what accepting and restoring mean, and keeps the modified flag
// set while a typed entry waits.
class GuardedEdit : public ChainLinks {
public:
    GuardedEdit(QLineEdit& field, ControlCore& core);
    virtual ~GuardedEdit() = default;
    GuardedEdit(const GuardedEdit&) = delete;
    GuardedEdit& operator=(const GuardedEdit&) = delete;

    // Takes the typed entry, or restores the accepted one when it is refused; true when taken.
    virtual bool AcquireValue() = 0;
    // Shows the accepted entry again.
    virtual void RestoreValue() = 0;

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

    // Whether a typed entry waits to be accepted or thrown away.
    bool EntryModified() const { return modified_; }

    void FocusNextControl();
    void FocusPrevControl();

protected:
    void setEntryModified(bool modified) { modified_ = modified; }

    // The field's key, entry and exit steps call these before the ordinary handling.
    // Escape restores; Up and Down move the focus and are consumed.
    void guardedKeyDown(int& key);
    // Enter: accepts and moves on. The field consumes the character itself.
    void guardedEnterTyped();
    void guardedDoEnter();
    void guardedDoExit();
    // The field's font changed.
    void fitHeight();

private:
    void focusAlong(bool forward);

    QLineEdit& field_;
    ControlCore& core_;
    bool validation_ = true;
    TMoveFocusMode moveFocusMode_ = mfTabOrder;
    TAlignment alignment_ = taRightJustify;
    bool autoSelect_ = true;
    bool autoSize_ = true;
    bool modified_ = false;
};

}  // namespace controls
