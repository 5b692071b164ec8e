#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "controls/grid/GridReference.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace controls {

class TNumericEdit;

// The breakpoints of one map axis, each in a numeric field on a cream box, checked for their
// order before OK may close the dialog.
class TFormRiferimenti : public QDialog {
    Q_OBJECT

public:
    explicit TFormRiferimenti(QWidget* owner);

    void SetSortType(TRefSortType sort) { sortType_ = sort; }
    void SetErrorText(const QString& text) { errorText_ = text; }
    // A row "<label> <i + 1>" with field "Edit<i>" for each breakpoint, chained in order.
    TNumericEdit& AddField(const QString& label);
    const std::vector<TNumericEdit*>& Fields() const { return fields_; }

    QLabel& LabelTitolo() const { return *labelTitolo_; }
    QScrollArea& BoxRiferimenti() const { return *boxRiferimenti_; }
    QPushButton& ButtonOk() const { return *buttonOk_; }
    QPushButton& ButtonAnnulla() const { return *buttonAnnulla_; }

    // OK closes only when FormCloseQuery allows it.
    void done(int result) override;
    // The breakpoints are in the required order; otherwise the error text shows and the first
    // field out of order takes the focus.
    bool FormCloseQuery();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString errorText_;
    TRefSortType sortType_ = stNone;
    std::vector<TNumericEdit*> fields_;
    QLabel* labelTitolo_ = nullptr;
    QScrollArea* boxRiferimenti_ = nullptr;
    QWidget* rows_ = nullptr;
    QPushButton* buttonOk_ = nullptr;
    QPushButton* buttonAnnulla_ = nullptr;
};

}  // namespace controls
