/*
 * Exercises TNumericEdit as a user would, with keys, pasting and focus changes, and checks the
 * text it shows against the value it stores. A key first passes a filter that depends on the step,
 * the limits and the selection; Enter then snaps and limits the text and stores the result before
 * the owner is told. Gaining the focus settles the text as well, so tests call setText before or
 * after entering on purpose. Limits that would cross are refused, which fixes the order in which
 * they can be set.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "controls/entry/numeric/NumericEdit.h"
#include "tests/controls/entry/EntryFixture.h"

namespace {

using controls::TNumericEdit;
using entry_fixtures::EntryTest;

// The constructor leaves the focus outside `edit`, because entering rewrites the text and a test
// must choose when that happens. `other` is there to take the focus away.
class NumericEdit : public EntryTest {
protected:
    NumericEdit() {
        edit = new TNumericEdit(&host);
        edit->setBounds(20, 20, 100, 24);
        other = new QLineEdit(&host);
        other->setGeometry(20, 80, 100, 24);
        other->show();
    }

    // Focus in the field, whose entry then settles the text it was given.
    void enterField(TNumericEdit* field) {
        field->setFocus(Qt::OtherFocusReason);
        // ASSERT leaves this helper only. The calling test goes on, but it is marked as failed.
        ASSERT_TRUE(field->hasFocus());
    }

    void range(TNumericEdit* field, double precision, double minValue, double maxValue) {
        field->SetPrecision(precision);
        // The maximum goes first: from the initial 0 and 0, a minimum of 0.1 would be refused for
        // lying above the maximum.
        field->SetMaxValue(maxValue);
        field->SetMinValue(minValue);
    }

    TNumericEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

TEST_P(NumericEdit, StartsAsZeroAlignedLeft) {
    EXPECT_EQ(edit->text(), u"0");
    EXPECT_EQ(edit->GetValue(), 0);
    EXPECT_TRUE(edit->alignment() & Qt::AlignLeft);
    EXPECT_EQ(edit->DataCode, -1);
    EXPECT_EQ(edit->DataIndex, -1);
    EXPECT_EQ(edit->ShapePenWidth(), 2);
    EXPECT_TRUE(edit->Validation());
}

TEST_P(NumericEdit, TheKeyFilterDecidesWhatReachesTheText) {
    struct Case {
        const char* text;
        int selectionStart, selectionLength;
        char key;
        double precision, minValue, maxValue;
        const char* after;
    };
    const char dec = format().decimalSeparator.toLatin1();
    const char thousands = format().thousandSeparator.toLatin1();
    // The thousands separator is entered as the decimal one. Step 1 refuses a separator, while
    // step 0 takes it. A second separator is taken only when the first is selected, as in "1.5"
    // with ".5" selected. A minus needs the start of the text and limits that allow a negative
    // number, either both 0 or a minimum below 0; "-12" takes one only in place of its own
    // selected minus.
    const Case cases[] = {
        {"12", 2, 0, '5', 0.1, 0.1, 600, "125"}, {"12", 2, 0, 'a', 0.1, 0.1, 600, "12"},
        {"12", 2, 0, dec, 0.1, 0.1, 600, "12."}, {"12", 2, 0, thousands, 0.1, 0.1, 600, "12."},
        {"12", 2, 0, dec, 1, 0, 10, "12"},       {"12", 2, 0, dec, 0, 0, 10, "12."},
        {"1.5", 3, 0, dec, 0.1, 0, 10, "1.5"},   {"1.5", 1, 2, dec, 0.1, 0, 10, "1."},
        {"12", 0, 0, '-', 0.01, -100, 0, "-12"}, {"12", 0, 0, '-', 0.1, 0.1, 600, "12"},
        {"12", 1, 0, '-', 0, 0, 0, "12"},        {"-12", 0, 1, '-', 0, 0, 0, "-12"},
        {"-12", 0, 0, '-', 0, 0, 0, "-12"},
    };
    enterField(edit);
    for (const Case& c : cases) {
        range(edit, c.precision, c.minValue, c.maxValue);
        edit->setText(local(QString::fromLatin1(c.text)));
        edit->setSelection(c.selectionStart, c.selectionLength);
        // A row of length 0 means a bare cursor at that place with nothing selected.
        if (c.selectionLength == 0)
            edit->setCursorPosition(c.selectionStart);
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(edit->text(), local(QString::fromLatin1(c.after))) << c.text << " + " << c.key;
        // Brings the minimum back to 0, so that the next row's maximum, 0 or more in each row, is
        // not refused for lying under a leftover minimum.
        range(edit, 0, 0, 0);
    }
}

TEST_P(NumericEdit, EnterSettlesTheValueBeforeTheOwnerSeesIt) {
    struct Case {
        const char* typed;
        double precision, minValue, maxValue;
        const char* shown;
        double stored;
    };
    // 1.2 / 0.5 = 2.4 goes to 2 steps, which is 1; 1.25 / 0.5 = 2.5 goes up to 3 steps, which is
    // 1.5. The empty text shows the stored 5 again. With both limits 0 nothing limits, so -3
    // stays.
    const Case cases[] = {{"1.2", 0.5, 0, 10, "1", 1},        {"1.25", 0.5, 0, 10, "1.5", 1.5},
                          {"700", 0.1, 0.1, 600, "600", 600}, {"0", 0.1, 0.1, 600, "0.1", 0.1},
                          {"", 0.1, 0.1, 600, "5", 5},        {"-3", 0, 0, 0, "-3", -3}};
    for (const Case& c : cases) {
        // A new field for each row, so that no limit, text or stored value is carried over.
        TNumericEdit field(&host);
        range(&field, c.precision, c.minValue, c.maxValue);
        field.SetValue(5);
        enterField(&field);
        std::vector<double> seen;
        field.OnKeyPress = [&seen, &field](QWidget& sender, QChar& key) {
            EXPECT_EQ(&sender, &field);
            // The value is read while the owner is being told of Enter, not after it. Had the
            // field stored the number later, `seen` would hold the 5 set above.
            if (key == QChar(0x0D))
                seen.push_back(field.GetValue());
        };
        field.selectAll();
        // Empties the text first, so that the row with nothing typed presses Enter on an empty
        // field.
        QTest::keyClick(&field, Qt::Key_Backspace);
        type(&field, local(QString::fromLatin1(c.typed)));
        QTest::keyClick(&field, Qt::Key_Return);
        EXPECT_EQ(field.text(), local(QString::fromLatin1(c.shown))) << c.typed;
        EXPECT_DOUBLE_EQ(field.GetValue(), c.stored) << c.typed;
        ASSERT_EQ(seen.size(), 1u) << c.typed;
        EXPECT_DOUBLE_EQ(seen.front(), c.stored) << c.typed;
        // No beep for an out-of-range entry: the limit is simply put in place.
        EXPECT_TRUE(beeps.beeps().empty());
    }
}

TEST_P(NumericEdit, EnterMovesAlongTheChainOrSelectsAtItsEnd) {
    auto* second = new TNumericEdit(&host);
    second->setBounds(20, 50, 100, 24);
    edit->SetNextControl(second);
    enterField(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());

    second->setText(QStringLiteral("42"));
    // The cursor in the middle leaves nothing selected, so the selection found below comes from
    // Enter. With no next control set, the focus has nowhere to go.
    second->setCursorPosition(1);
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(second->selectedText(), u"42");

    // Up and Down are swallowed whether or not a field was found, and select nothing.
    std::vector<int> keys;
    second->OnKeyDown = [&keys](QWidget&, int& key, Qt::KeyboardModifiers) { keys.push_back(key); };
    second->setCursorPosition(1);
    QTest::keyClick(second, Qt::Key_Down);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(second->cursorPosition(), 1);
    EXPECT_FALSE(second->hasSelectedText());
    second->SetPrevControl(edit);
    QTest::keyClick(second, Qt::Key_Up);
    EXPECT_TRUE(edit->hasFocus());
    // The owner received 0 for both keys, for Down with no field to go to and for Up with one.
    EXPECT_EQ(keys, (std::vector<int>{0, 0}));
}

TEST_P(NumericEdit, EscapeShowsTheStoredValueAgainAllSelected) {
    range(edit, 0.1, 0.1, 600);
    edit->SetValue(5);
    enterField(edit);
    // The typed text is not yet stored, so Escape only has to show the stored 5 again.
    type(edit, QStringLiteral("77"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), u"5");
    EXPECT_EQ(edit->selectedText(), u"5");
}

TEST_P(NumericEdit, EntryAndExitFollowValidation) {
    for (const bool validation : {true, false}) {
        TNumericEdit field(&host);
        range(&field, 0.1, 0.1, 600);
        field.SetValidation(validation);
        field.setText(QStringLiteral("abc"));
        enterField(&field);
        // 0 lies below the minimum of 0.1 and still stands: entry does not apply the limits.
        EXPECT_EQ(field.text(), u"0") << "an unparsable text becomes 0 on entry";
        // Takes the focus away, so that the next text is set from outside and settled on the way
        // in.
        other->setFocus(Qt::TabFocusReason);
        // 12.34 / 0.1 is about 123.4, so entry shows 12.3 and stores it. That is the value to
        // which the discarded 700 falls back.
        field.setText(local(QStringLiteral("12.34")));
        field.setFocus(Qt::TabFocusReason);
        EXPECT_EQ(field.text(), local(QStringLiteral("12.3"))) << "a text set directly is taken";
        field.selectAll();
        // 700 is above the maximum of 600. With validation leaving discards it; without, it is
        // stored as typed, not limited to 600.
        type(&field, QStringLiteral("700"));
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(field.text(), validation ? local(QStringLiteral("12.3")) : QStringLiteral("700"));
        EXPECT_DOUBLE_EQ(field.GetValue(), validation ? 12.3 : 700);
    }
}

TEST_P(NumericEdit, BarShownAsPsi) {
    edit->SetPrecision(0.01);
    edit->SetMeasureUnitEnable(true);
    edit->SetMeasureUnitSystem(muBar);
    edit->SetMeasureUnitUser(muPsi);
    edit->SetValue(1);
    // One bar is about 14.504 psi, which at step 0.01 is 14.50 and is shown without the last zero.
    // The value read back is in bar, the system unit, and is exactly 1.
    EXPECT_EQ(edit->text(), local(QStringLiteral("14.5")));
    EXPECT_DOUBLE_EQ(edit->GetValue(), 1);
}

TEST_P(NumericEdit, IntValueRoundsTheStoredValueHalfUp) {
    // The expected numbers fit adding 0.5 and then dropping the fraction toward zero: 2.5 gives 3,
    // 1.49 gives 1.99 and so 1, and -2.7 gives -2.2 and so -2.
    for (const auto& [value, expected] : {std::pair{2.5, 3}, {-2.7, -2}, {1.49, 1}}) {
        edit->SetValue(value);
        // A text that was set but not settled must not affect the result, which comes from the
        // stored value.
        edit->setText(QStringLiteral("99"));
        EXPECT_EQ(edit->GetIntValue(), expected) << value;
    }
}

TEST_P(NumericEdit, LimitsRefuseToCrossSilently) {
    // The maximum is still 0, so 5 would cross it. The call is ignored and the limit is not moved
    // to the nearest possible value, unlike in TNumericEditEx.
    edit->SetMinValue(5);
    EXPECT_EQ(edit->MinValue(), 0);
    edit->SetMaxValue(10);
    edit->SetMinValue(5);
    EXPECT_EQ(edit->MinValue(), 5);
    edit->SetMaxValue(4);
    EXPECT_EQ(edit->MaxValue(), 10);
    // Lowering the minimum first makes room for a maximum of 2, which the old minimum of 5 would
    // have refused.
    edit->SetMinValue(-1);
    edit->SetMaxValue(2);
    EXPECT_EQ(edit->MinValue(), -1);
    EXPECT_EQ(edit->MaxValue(), 2);
    EXPECT_TRUE(beeps.beeps().empty());
}

// A pasted number that overflows when snapped must never become the stored value.
TEST_P(NumericEdit, APastedHugeNumberLeavesTheStoredValue) {
    edit->SetPrecision(0.1);
    edit->SetValue(3);
    // Without validation leaving commits the text, so the second round tries the number on that
    // path too.
    edit->SetValidation(false);
    enterField(edit);
    // Pasting goes past the key filter, which would stop the "e".
    QApplication::clipboard()->setText(QStringLiteral("1e308"));
    for (const bool byEnter : {true, false}) {
        edit->selectAll();
        edit->paste();
        ASSERT_EQ(edit->text(), u"1e308");
        if (byEnter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit->text(), u"3") << (byEnter ? "Enter" : "leaving");
        EXPECT_EQ(edit->GetValue(), 3);
        EXPECT_EQ(edit->GetIntValue(), 3);
        // The second round ended outside the field. Entering again gives both rounds, and the step
        // after the loop, the same start.
        enterField(edit);
    }
    other->setFocus(Qt::TabFocusReason);
    edit->setText(QStringLiteral("1e308"));
    // On entry the same text counts as unparsable and becomes 0, and this 0 replaces the stored 3.
    // Enter and leaving kept the 3.
    enterField(edit);
    EXPECT_EQ(edit->text(), u"0");
    EXPECT_EQ(edit->GetIntValue(), 0);
    // A value set by code takes the same check: 1e308 does not fit the step, so the 0 stays.
    edit->SetValue(1e308);
    EXPECT_EQ(edit->text(), u"0");
    EXPECT_EQ(edit->GetIntValue(), 0);
}

INSTANTIATE_TEST_SUITE_P(Separators, NumericEdit,
                         testing::Values(entry_fixtures::kPoint, entry_fixtures::kItalian),
                         entry_fixtures::separatorName);

}  // namespace
