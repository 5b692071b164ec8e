/*
 * Drives the value dialog through its accessors: keys typed into the field, text read and written
 * as numbers, a linked variable, replaced texts and the layout. Tests whose result depends on the
 * separators pin a format before they build the dialog, because the constructor already writes
 * formatted text into the field. The key tests show the dialog and focus its field first; the
 * others work on a dialog that is never shown, since text, clicks and geometry need no visible
 * window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <memory>

#include "controls/grid/FormModMappa.h"
#include "platform/text/FormatSettings.h"

namespace {

using controls::TFormModMappa;

// The decimal separator comes first and the thousands separator second, so the two constants are
// mirror images of each other.
const platform::FormatSettings kPoint{u'.', u','};
const platform::FormatSettings kComma{u',', u'.'};

// Runs a shown dialog's field through one key.
class ValueDialog : public testing::Test {
protected:
    // The window is made active before the field asks for focus, because a widget holds keyboard
    // focus only in an active window.
    void show(TFormModMappa& dialog) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.EditValore().setFocus();
    }
};

TEST_F(ValueDialog, TheKeyFilterTakesDigitsOneLeadingMinusAndOneDecimalSeparator) {
    struct Row {
        const char* name;
        platform::FormatSettings format;
        // Chooses the constructor: true links a double, false links an int and so puts the field
        // in integer mode.
        bool real;
        QString text;
        int selectionStart;
        int selectionLength;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString after;
    };
    // Under kPoint a typed comma is taken as the decimal separator, so "12" becomes "12." and not
    // "12,". A second minus or separator is accepted when the selection it replaces holds the
    // first one: in "-12" the selection of length 2 covers "-1", and typing a minus over it leaves
    // "-2".
    const Row rows[] = {
        {"digit", kPoint, true, "12", 2, 0, Qt::Key_3, {}, "123"},
        {"minus at caret 0", kPoint, true, "12", 0, 0, Qt::Key_Minus, {}, "-12"},
        {"minus at caret 2", kPoint, true, "12", 2, 0, Qt::Key_Minus, {}, "12"},
        {"second minus", kPoint, true, "-12", 0, 0, Qt::Key_Minus, {}, "-12"},
        {"minus over a selected minus", kPoint, true, "-12", 0, 2, Qt::Key_Minus, {}, "-2"},
        {"thousands separator under '.'", kPoint, true, "12", 2, 0, Qt::Key_Comma, {}, "12."},
        {"thousands separator under ','", kComma, true, "12", 2, 0, Qt::Key_Period, {}, "12,"},
        {"second separator", kPoint, true, "1.2", 3, 0, Qt::Key_Period, {}, "1.2"},
        {"separator over the selected one", kPoint, true, "1.2", 1, 1, Qt::Key_Period, {}, "1.2"},
        {"separator in integer mode", kPoint, false, "12", 2, 0, Qt::Key_Period, {}, "12"},
        {"letter", kPoint, true, "12", 2, 0, Qt::Key_A, {}, "12"},
        {"Ctrl+V", kPoint, true, "12", 2, 0, Qt::Key_V, Qt::ControlModifier, "12"},
        {"Delete", kPoint, true, "12", 0, 0, Qt::Key_Delete, {}, "2"},
        {"Backspace", kPoint, true, "12", 2, 0, Qt::Key_Backspace, {}, "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Pinned for one row at a time and before the dialog exists, since the format changes from
        // row to row.
        const platform::ScopedFormatSettings pinned(row.format);
        int integer = 0;
        double real = 0;
        // The type of the variable picks the overload. Both variables are declared before the
        // dialog and so outlive it, which the link to them requires.
        const auto owned = row.real ? std::make_unique<TFormModMappa>(nullptr, 0, real)
                                    : std::make_unique<TFormModMappa>(nullptr, 0, integer);
        TFormModMappa& dialog = *owned;
        show(dialog);
        // Gives Ctrl+V something to paste: if the paste went through, the field would read "1299"
        // instead of "12".
        QApplication::clipboard()->setText(QStringLiteral("99"));
        dialog.EditValore().setText(row.text);
        dialog.EditValore().setSelection(row.selectionStart, row.selectionLength);
        // An empty selection marks nothing, so the caret is placed explicitly. The rows "minus at
        // caret 0" and "minus at caret 2" differ in nothing but this position.
        if (row.selectionLength == 0)
            dialog.EditValore().setCursorPosition(row.selectionStart);
        QTest::keyClick(&dialog.EditValore(), row.key, row.modifiers);
        EXPECT_EQ(dialog.EditValore().text(), row.after);
    }
}

TEST_F(ValueDialog, NumbersReadAndWriteInTheCurrentSeparators) {
    for (const platform::FormatSettings& format : {kPoint, kComma}) {
        const platform::ScopedFormatSettings pinned(format);
        SCOPED_TRACE(QString(format.decimalSeparator).toStdString());
        // Built from the pinned format: "12.5" in the first pass, "12,5" in the second.
        const QString half = QStringLiteral("12") + format.decimalSeparator + u'5';
        TFormModMappa dialog(nullptr);
        // A dialog without a linked variable starts with a selected "0", so the first digit typed
        // replaces it.
        EXPECT_EQ(dialog.EditValore().text(), QStringLiteral("0"));
        EXPECT_EQ(dialog.EditValore().selectedText(), QStringLiteral("0"));
        dialog.SetDouble(12.5);
        EXPECT_EQ(dialog.EditValore().text(), half);
        EXPECT_EQ(dialog.GetDouble(), 12.5);
        // A text with a fraction is not cut down to 12: the integer read gives 0, as it does for
        // something that is no integer.
        EXPECT_EQ(dialog.GetInt(), 0) << "not an integer";
        // setText does not pass through the key filter, so the field can hold letters and the read
        // has to cope with them.
        dialog.EditValore().setText(QStringLiteral("abc"));
        EXPECT_EQ(dialog.GetDouble(), 0);
        dialog.SetInt(-42);
        EXPECT_EQ(dialog.EditValore().text(), QStringLiteral("-42"));
        EXPECT_EQ(dialog.GetInt(), -42);
        EXPECT_EQ(dialog.GetDouble(), -42);
    }
}

TEST_F(ValueDialog, ALinkedVariableTakesTheValueWhicheverButtonClosesAndTheModeFollowsTheGroup) {
    const platform::ScopedFormatSettings pinned(kComma);
    // Both buttons run through the same expectations; result() is the one value that differs
    // between them.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        int integer = 7;
        // The second argument is the mode selected at the start, counted from 0, and ItemIndex()
        // gives it back.
        TFormModMappa forInteger(nullptr, 2, integer);
        EXPECT_EQ(forInteger.EditValore().text(), QStringLiteral("7"));
        EXPECT_EQ(forInteger.ItemIndex(), 2);
        forInteger.EditValore().setText(QStringLiteral("-15"));
        forInteger.ModeButton(1).setChecked(true);
        (ok ? forInteger.ButtonOK() : forInteger.ButtonAnnulla()).click();
        // Cancel does not restore the old 7. A caller that wants to drop the change has to look at
        // result() and keep its own copy.
        EXPECT_EQ(integer, -15);
        EXPECT_EQ(forInteger.Mode(), 1);
        EXPECT_EQ(forInteger.result(), ok ? QDialog::Accepted : QDialog::Rejected);

        // The field shows the rounded "3,142", while the variable keeps its full value until the
        // dialog closes.
        double real = 3.14159;
        TFormModMappa forReal(nullptr, 1, real);
        EXPECT_EQ(forReal.EditValore().text(), QStringLiteral("3,142"));
        forReal.EditValore().setText(QStringLiteral("2,75"));
        (ok ? forReal.ButtonOK() : forReal.ButtonAnnulla()).click();
        EXPECT_EQ(real, 2.75);
        EXPECT_EQ(forReal.Mode(), 1);
    }
}

TEST_F(ValueDialog, TheDoubleConstructorShowsAtMostFiveSignificantDigits) {
    const platform::ScopedFormatSettings pinned(kPoint);
    // The decimals shrink as the integer part grows, with three at most: 12.5 has two integer
    // digits and gets three decimals, 1234.5678 has four and gets one, 98765.4 has five and gets
    // none. Integer digits are not cut, so 1234567 keeps all seven.
    const std::pair<double, const char*> rows[] = {{12.5, "12.500"},
                                                   {1234.5678, "1234.6"},
                                                   {-0.0005, "-0.001"},
                                                   {98765.4, "98765"},
                                                   {1234567, "1234567"}};
    for (const auto& [value, text] : rows) {
        double variable = value;
        TFormModMappa dialog(nullptr, 0, variable);
        EXPECT_EQ(dialog.EditValore().text(), QString::fromLatin1(text)) << value;
    }
}

TEST_F(ValueDialog, EnterIsOkAndEscapeIsCancelFromTheField) {
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, int(QDialog::Accepted)},
                                      {Qt::Key_Escape, int(QDialog::Rejected)}}) {
        TFormModMappa dialog(nullptr);
        show(dialog);
        // Rejected is 0, which is also the result of a fresh dialog. Starting from -1 proves that
        // Escape really set it.
        dialog.setResult(-1);
        QTest::keyClick(&dialog.EditValore(), key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), result);
    }
}

TEST_F(ValueDialog, TextsReplaceOnlyTheNamesTheyGive) {
    TFormModMappa dialog(nullptr);
    // An entry splits at its first equals sign, so the OK text keeps "=yes". Names are case
    // sensitive, unknown ones are ignored, and the mode names count from 1 while ModeButton counts
    // from 0: "Mode2" is ModeButton(1).
    dialog.ApplyTexts({"Caption=Change map values", "Mode2=&Relative", "Unknown=x",
                       "caption=lower case is another name", "ButtonOk=O&K=yes"});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change map values"));
    EXPECT_EQ(dialog.ModeButton(1).text(), QStringLiteral("&Relative"));
    EXPECT_EQ(dialog.ButtonOK().text(), QStringLiteral("O&K=yes"));
    // From here on the names that were not given keep their built-in texts.
    EXPECT_EQ(dialog.ButtonAnnulla().text(), QStringLiteral("&Annulla"));
    EXPECT_EQ(dialog.GroupModalita().title(), QStringLiteral("Modalità"));
    EXPECT_EQ(dialog.ModeButton(0).text(), QStringLiteral("A&ssoluta"));
    EXPECT_EQ(dialog.ModeButton(2).text(), QStringLiteral("&Percentuale"));
}

TEST_F(ValueDialog, GeometryAndTabOrderAreThoseOfTheForm) {
    TFormModMappa dialog(nullptr);
    EXPECT_EQ(dialog.size(), QSize(231, 144));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.EditValore().geometry(), QRect(8, 16, 129, 24));
    EXPECT_EQ(dialog.GroupModalita().geometry(), QRect(8, 46, 129, 83));
    EXPECT_EQ(dialog.ButtonOK().geometry(), QRect(143, 16, 75, 49));
    EXPECT_EQ(dialog.ButtonAnnulla().geometry(), QRect(143, 80, 75, 49));
    EXPECT_TRUE(dialog.ButtonOK().isDefault());
    EXPECT_EQ(QRect(dialog.pos(), dialog.size()).center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modifica valore"));
    // These three links close the tab ring: last mode button, Annulla, OK, then back to the field.
    EXPECT_EQ(dialog.ButtonOK().nextInFocusChain()->objectName(), QStringLiteral("EditValore"));
    EXPECT_EQ(dialog.ButtonAnnulla().nextInFocusChain(), &dialog.ButtonOK());
    EXPECT_EQ(dialog.ModeButton(2).nextInFocusChain(), &dialog.ButtonAnnulla());
}

}  // namespace
