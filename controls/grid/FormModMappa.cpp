/*
 * Runs a small modal dialog that edits one number and a choice among three modes. A private
 * constructor builds the widgets; the other constructors delegate to it and then load the starting
 * text, and two of them also bind a caller's int or double. Typed characters pass through the
 * value field, which asks the dialog whether each one fits the text so far and turns Enter and
 * Escape into button clicks. When the dialog ends, the text is parsed back into the bound
 * variable, if there is one, and the checked mode is recorded. A bound variable must therefore
 * outlive the dialog.
 */
#include "controls/grid/FormModMappa.h"

#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

#include "controls/base/ControlBase.h"
#include "controls/base/ScreenCentre.h"
#include "device/files/settings/NameValueLines.h"
#include "platform/gui/ModalDialogs.h"
#include "platform/text/NumberText.h"

namespace controls {

// The value field: its filter is the control's KeyPress step, which also keeps Enter and Escape
// from the dialog, so it presses the default and cancel buttons itself.
class ModValueEdit : public ControlBase<QLineEdit> {
public:
    explicit ModValueEdit(TFormModMappa& form) : ControlBase<QLineEdit>(&form), form_(form) {}

    void KeyPress(QChar& key) override {
        ControlBase<QLineEdit>::KeyPress(key);
        // The key is cleared before the click, because the click can end the dialog and the
        // character must not reach the line edit.
        if (key == QChar(0x0D)) {
            key = QChar(0);
            form_.ButtonOK().click();
        } else if (key == QChar(0x1B)) {
            key = QChar(0);
            // The filter takes the key by reference and may replace it, so an accepted character
            // can differ from the one typed.
            form_.ButtonAnnulla().click();
        } else if (!form_.EditValoreKeyPress(key)) {
            key = QChar(0);
        }
    }

private:
    TFormModMappa& form_;
};

namespace {

// Sizes are in pixels because the dialog's geometry is fixed in pixels too.
QFont pixelFont(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

// Fixed notation with 3 decimals and at most 5 significant digits; a longer integer part takes
// the general form.
QString fixedText(double value) {
    const double magnitude = std::fabs(value);
    // Magnitudes below 1, zero included, count as one integer digit, which keeps log10 away from
    // zero.
    const int integerDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    if (!std::isfinite(value) || integerDigits > 5)
        return platform::floatToText(value);
    // 12.3456 has two integer digits and shows 3 decimals (12.346); 1234.56 has four and shows 1
    // (1234.6); 12345.6 has five and shows none.
    const int decimals = std::min(3, 5 - integerDigits);
    QString pattern = QStringLiteral("0");
    if (decimals > 0)
        pattern += u'.' + QString(decimals, u'0');
    return platform::formatFloat(pattern, value);
}

}  // namespace

TFormModMappa::TFormModMappa(QWidget* owner, bool real, int mode)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), real_(real) {
    setObjectName(QStringLiteral("FormModMappa"));
    setWindowTitle(QStringLiteral("Modifica valore"));
    setFont(pixelFont(11));
    setFixedSize(231, 144);

    groupModalita_ = new QGroupBox(QStringLiteral("Modalità"), this);
    groupModalita_->setObjectName(QStringLiteral("GroupModalita"));
    groupModalita_->setGeometry(8, 46, 129, 83);
    groupModalita_->setFont(pixelFont(13));
    const char16_t* const items[] = {u"A&ssoluta", u"&Relativa", u"&Percentuale"};
    for (int i = 0; i < 3; ++i) {
        modes_[i] = new QRadioButton(QString::fromUtf16(items[i]), groupModalita_);
        modes_[i]->setGeometry(8, 18 + 20 * i, 113, 20);
    }
    modes_[0]->setChecked(true);

    buttonAnnulla_ = new QPushButton(QStringLiteral("&Annulla"), this);
    buttonAnnulla_->setObjectName(QStringLiteral("ButtonAnnulla"));
    buttonAnnulla_->setGeometry(143, 80, 75, 49);
    // Without this, focus on this button would make it the dialog's default in place of OK.
    buttonAnnulla_->setAutoDefault(false);
    connect(buttonAnnulla_, &QPushButton::clicked, this, &QDialog::reject);

    buttonOK_ = new QPushButton(QStringLiteral("&OK"), this);
    buttonOK_->setObjectName(QStringLiteral("ButtonOK"));
    buttonOK_->setGeometry(143, 16, 75, 49);
    buttonOK_->setDefault(true);
    connect(buttonOK_, &QPushButton::clicked, this, &QDialog::accept);

    editValore_ = new ModValueEdit(*this);
    editValore_->setObjectName(QStringLiteral("EditValore"));
    editValore_->setGeometry(8, 16, 129, 24);
    editValore_->setFont(pixelFont(13));

    // Each call places its second widget after the first, so the chain has to be built in this
    // order. The value field comes last in it, although showEvent gives it the initial focus.
    setTabOrder(modes_[0], modes_[1]);
    setTabOrder(modes_[1], modes_[2]);
    setTabOrder(modes_[2], buttonAnnulla_);
    setTabOrder(buttonAnnulla_, buttonOK_);
    setTabOrder(buttonOK_, editValore_);

    mode_ = mode;
    // A mode outside 0 to 2 clears the first button checked above, leaving no choice.
    SetItemIndex(mode);
    centreOnScreen(*this);
}

// Binds no variable, so the caller reads the result through the getters, typically after Ask.
TFormModMappa::TFormModMappa(QWidget* owner) : TFormModMappa(owner, true, 0) {
    editValore_->setText(QStringLiteral("0"));
    editValore_->selectAll();
}

TFormModMappa::TFormModMappa(QWidget* owner, int mode, int& value)
    : TFormModMappa(owner, false, mode) {
    // Storing an int pointer selects the variant alternative that done later writes through
    // GetInt. With real_ false, the field refuses a decimal separator.
    variable_ = &value;
    SetInt(value);
}

TFormModMappa::TFormModMappa(QWidget* owner, int mode, double& value)
    : TFormModMappa(owner, true, mode) {
    variable_ = &value;
    // Shows the rounded form, unlike SetDouble, so the text parsed back may carry fewer digits
    // than the value passed in.
    editValore_->setText(fixedText(value));
}

int TFormModMappa::GetInt() const {
    bool ok = false;
    const int value = editValore_->text().toInt(&ok);
    // Empty text, a lone minus sign or a number beyond the int range gives 0.
    return ok ? value : 0;
}

void TFormModMappa::SetInt(int value) {
    editValore_->setText(QString::number(value));
}

double TFormModMappa::GetDouble() const {
    return platform::textToFloat(editValore_->text()).value_or(0);
}

void TFormModMappa::SetDouble(double value) {
    editValore_->setText(platform::floatToText(value));
}

int TFormModMappa::ItemIndex() const {
    for (int i = 0; i < 3; ++i)
        if (modes_[i]->isChecked())
            return i;
    return -1;
}

void TFormModMappa::SetItemIndex(int index) {
    if (index >= 0 && index < 3) {
        modes_[index]->setChecked(true);
        return;
    }
    // No item checked: the exclusive group would keep one otherwise.
    for (QRadioButton* mode : modes_) {
        mode->setAutoExclusive(false);
        mode->setChecked(false);
        mode->setAutoExclusive(true);
    }
}

// Lines with other names are ignored, and a text whose name is absent stays as it was. If a name
// is repeated, the last line wins.
void TFormModMappa::ApplyTexts(const QStringList& lines) {
    for (const QString& line : lines) {
        const QString name = nameValueLines::nameOf(line);
        const QString text = nameValueLines::valueOf(line);
        if (name == u"Caption")
            setWindowTitle(text);
        else if (name == u"ButtonOk")
            buttonOK_->setText(text);
        else if (name == u"ButtonCancel")
            buttonAnnulla_->setText(text);
        else if (name == u"GroupMode")
            groupModalita_->setTitle(text);
        else if (name == u"Mode1")
            modes_[0]->setText(text);
        else if (name == u"Mode2")
            modes_[1]->setText(text);
        else if (name == u"Mode3")
            modes_[2]->setText(text);
    }
}

// The names here must match those ApplyTexts compares against; an ampersand marks the shortcut
// letter.
QStringList TFormModMappa::DefaultTexts(const QString& caption) {
    return {QStringLiteral("Caption=") + caption,    QStringLiteral("ButtonOk=&OK"),
            QStringLiteral("ButtonCancel=&Annulla"), QStringLiteral("GroupMode=Modalità"),
            QStringLiteral("Mode1=A&ssoluta"),       QStringLiteral("Mode2=&Relativa"),
            QStringLiteral("Mode3=&Percentuale")};
}

bool TFormModMappa::Ask(double value, int mode) {
    SetDouble(value);
    SetItemIndex(mode);
    editValore_->setFocus(Qt::OtherFocusReason);
    editValore_->selectAll();
    return platform::gui::runModal(*this) == QDialog::Accepted;
}

// Decides on a key before it enters the text, so the selection counts as already replaced: a
// second minus or separator is accepted when the selection covers the existing one.
bool TFormModMappa::EditValoreKeyPress(QChar& key) const {
    if (key.isDigit() || key == QChar(0x08))
        return true;
    const QString text = editValore_->text();
    const int start = editValore_->hasSelectedText() ? editValore_->selectionStart()
                                                     : editValore_->cursorPosition();
    const QString selected = editValore_->selectedText();
    if (key == u'-') {
        // A minus is accepted only at the very start: with "-5" fully selected it replaces the
        // text, with the cursor after the 5 it is refused.
        if (start > 0)
            return false;
        return !text.contains(u'-') || selected.contains(u'-');
    }
    const platform::FormatSettings format = platform::FormatSettings::current();
    // With a point for thousands and a comma for decimals, a typed point becomes a comma and then
    // faces the decimal test below.
    if (key == format.thousandSeparator)
        key = format.decimalSeparator;
    if (key == format.decimalSeparator)
        return real_ && (!text.contains(format.decimalSeparator) ||
                         selected.contains(format.decimalSeparator));
    return false;
}

void TFormModMappa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    editValore_->setFocus(Qt::OtherFocusReason);
    // The edit is also the timer's context object, so the call is dropped if the edit is destroyed
    // first.
    editValore_->selectAll();
    // Activation may move the focus once more and clear the selection on the way.
    QTimer::singleShot(0, editValore_, [edit = editValore_] {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    });
}

// Both lookups give null when no variable is bound. The values are stored before QDialog::done,
// which emits the finished signals, so handlers already see them.
void TFormModMappa::done(int result) {
    if (int* const* integer = std::get_if<int*>(&variable_))
        **integer = GetInt();
    else if (double* const* real = std::get_if<double*>(&variable_))
        **real = GetDouble();
    mode_ = ItemIndex();
    QDialog::done(result);
}

}  // namespace controls
