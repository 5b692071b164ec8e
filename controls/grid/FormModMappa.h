#pragma once

#include <QDialog>
#include <QStringList>
#include <variant>

#include "controls/grid/ModifyMode.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace controls {

// The small dialog that asks for one value and how to apply it: set it, add it, or apply it as a
// percentage. It either serves a grid, which reads the value and the mode after it closed, or
// fills a caller's variable when it closes, whichever button closed it.
class TFormModMappa : public QDialog {
    Q_OBJECT

public:
    // A real value of 0, selected, and mode 0.
    explicit TFormModMappa(QWidget* owner);
    // The variable must outlive the dialog.
    TFormModMappa(QWidget* owner, int mode, int& value);
    TFormModMappa(QWidget* owner, int mode, double& value);

    // The text as a decimal integer; 0 when it is none.
    int GetInt() const;
    void SetInt(int value);
    // The text as a number with the current separators; 0 when it is none.
    double GetDouble() const;
    void SetDouble(double value);

    // The mode chosen when the dialog last closed.
    int Mode() const { return mode_; }
    int ItemIndex() const;
    void SetItemIndex(int index);

    // name=text lines; only the names the dialog knows change it.
    void ApplyTexts(const QStringList& lines);
    // The Italian texts of every name, with `caption` for the title.
    static QStringList DefaultTexts(const QString& caption);

    // Shown modally with `value` selected in the value field and `mode` checked; true for OK.
    bool Ask(double value, int mode);

    QLineEdit& EditValore() const { return *editValore_; }
    QGroupBox& GroupModalita() const { return *groupModalita_; }
    QRadioButton& ModeButton(int index) const { return *modes_[index]; }
    QPushButton& ButtonOK() const { return *buttonOK_; }
    QPushButton& ButtonAnnulla() const { return *buttonAnnulla_; }

    // Closing hands the value to the caller's variable and takes the mode from the group.
    void done(int result) override;

protected:
    // Every showing starts in the value field with its text selected.
    void showEvent(QShowEvent* event) override;

private:
    TFormModMappa(QWidget* owner, bool real, int mode);
    bool EditValoreKeyPress(QChar& key) const;

    friend class ModValueEdit;

    bool real_ = true;
    std::variant<std::monostate, int*, double*> variable_;
    int mode_ = 0;
    QLineEdit* editValore_ = nullptr;
    QGroupBox* groupModalita_ = nullptr;
    QRadioButton* modes_[3] = {};
    QPushButton* buttonOK_ = nullptr;
    QPushButton* buttonAnnulla_ = nullptr;
};

}  // namespace controls
