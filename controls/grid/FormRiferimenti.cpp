/*
 * Builds a fixed-size dialog with a scrollable column of numeric fields and lets OK close it only
 * when neighbouring values are in strict order. The constructor sets up the box and the buttons;
 * callers then add fields one at a time through AddField, which enlarges the scrolled widget. Both
 * buttons end in done, where only an accepted result runs the order check of FormCloseQuery.
 */
#include "controls/grid/FormRiferimenti.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "controls/base/ScreenCentre.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "controls/painted/Colors.h"
#include "platform/system/Dialogs.h"

namespace controls {

TFormRiferimenti::TFormRiferimenti(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormRiferimenti"));
    setWindowTitle(QStringLiteral("Modifica riferimenti mappa"));
    setFixedSize(226, 355);
    // The default sans runs wider than the form's own font: at 10 pixels "Riferimento 8" still
    // ends before its field.
    QFont font;
    font.setPixelSize(10);
    setFont(font);

    labelTitolo_ = new QLabel(QStringLiteral("Riferimenti"), this);
    labelTitolo_->setObjectName(QStringLiteral("LabelTitolo"));
    labelTitolo_->move(16, 8);

    boxRiferimenti_ = new QScrollArea(this);
    boxRiferimenti_->setObjectName(QStringLiteral("BoxRiferimenti"));
    boxRiferimenti_->setGeometry(16, 32, 193, 273);
    rows_ = new QWidget;
    rows_->setAutoFillBackground(true);
    QPalette cream = rows_->palette();
    cream.setColor(QPalette::Window, fromTColor(platform::clCream));
    rows_->setPalette(cream);
    // The box is cream where the rows do not reach, too.
    boxRiferimenti_->viewport()->setPalette(cream);
    boxRiferimenti_->viewport()->setAutoFillBackground(true);
    // A scroll area does not resize its widget by default, so rows_ starts at the viewport's size
    // here and AddField enlarges it.
    rows_->resize(boxRiferimenti_->viewport()->size());
    boxRiferimenti_->setWidget(rows_);

    buttonOk_ = new QPushButton(QStringLiteral("&OK"), this);
    buttonOk_->setObjectName(QStringLiteral("ButtonOk"));
    buttonOk_->setGeometry(32, 320, 75, 22);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one.
    buttonOk_->setAutoDefault(false);
    connect(buttonOk_, &QPushButton::clicked, this, &QDialog::accept);

    buttonAnnulla_ = new QPushButton(QStringLiteral("&Annulla"), this);
    buttonAnnulla_->setObjectName(QStringLiteral("ButtonAnnulla"));
    buttonAnnulla_->setGeometry(120, 320, 75, 22);
    buttonAnnulla_->setAutoDefault(false);
    connect(buttonAnnulla_, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(boxRiferimenti_, buttonOk_);
    setTabOrder(buttonOk_, buttonAnnulla_);
    centreOnScreen(*this);
}

// Rows are 32 pixels apart and count from 0 inside but from 1 in the caption: the third call has i
// = 2, puts its label at y = 84 and its field at y = 76, and names the field "Edit2".
TNumericEdit& TFormRiferimenti::AddField(const QString& label) {
    const int i = int(fields_.size());
    auto* caption = new QLabel(label + u' ' + QString::number(i + 1), rows_);
    caption->move(16, 32 * i + 20);
    auto* field = new TNumericEdit(rows_);
    field->setObjectName(QStringLiteral("Edit") + QString::number(i));
    field->setBounds(88, 32 * i + 12, 60, field->height());
    if (!fields_.empty()) {
        fields_.back()->SetNextControl(field);
        field->SetPrevControl(fields_.back());
    }
    fields_.push_back(field);
    const QRect last = field->geometry();
    // The widget stays at least as high as the viewport; once the rows pass the lower edge it
    // grows and the box can scroll.
    rows_->resize(std::max(rows_->width(), last.right() + 16),
                  std::max(boxRiferimenti_->viewport()->height(), last.bottom() + 12));
    return *field;
}

// accept and reject both arrive here. Returning early skips the base call, so the dialog stays
// open; Annulla and the window's close button pass without a check.
void TFormRiferimenti::done(int result) {
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}

bool TFormRiferimenti::FormCloseQuery() {
    if (sortType_ == stNone)
        return true;
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
        const double first = fields_[i]->GetValue();
        const double second = fields_[i + 1]->GetValue();
        // Equal neighbours fail in either direction: ascending 10, 20, 20 stops at i = 1 and
        // focuses the second field.
        const bool ordered = sortType_ == stAscent ? second > first : second < first;
        if (ordered)
            continue;
        platform::showMessage(errorText_, windowTitle(), platform::MessageIcon::Stop,
                              platform::MessageButtons::Ok);
        fields_[i]->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TFormRiferimenti::keyPressEvent(QKeyEvent* event) {
    // The dialog has no cancel button for Escape, and Enter belongs to the fields.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace controls
