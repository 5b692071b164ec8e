/*
 * Drives a TNumericEditEx with key presses and focus changes, then compares the shown text, the
 * stored value, the focus and the offers made to OnDataChange. Typed text waits in the field until
 * Enter, or without validation also leaving the field or reading its value, settles it. The
 * settled number is offered to the handler, which may change it or refuse it, and only then
 * stored. The fixture's handler reads `added` and `refuse` at the moment of the offer, so a test
 * sets them before the key that commits. Every test runs once per pair of separators.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <limits>
#include <vector>

#include "controls/entry/numeric/NumericEditEx.h"
#include "platform/text/NumberText.h"
#include "tests/controls/entry/EntryFixture.h"

namespace {

using controls::TNumericEditEx;
using entry_fixtures::EntryTest;

// A field at (100, 20) between two plain fields in the tab order; a handler that records each
// offer and may change or refuse it.
class NumericEditEx : public EntryTest {
protected:
    NumericEditEx() {
        edit = new TNumericEditEx(&host);
        edit->setObjectName(QStringLiteral("Edit"));
        edit->setBounds(100, 20, 80, edit->height());
        edit->OnDataChange = [this](TNumericEditEx& sender, double& newValue, double existing,
                                    bool& abort) {
            EXPECT_EQ(&sender, edit);
            // Recorded before `added` is applied, so the list keeps what the field proposed and
            // not what the handler made of it.
            offers.push_back({newValue, existing});
            newValue += added;
            abort = refuse;
        };
        for (QLineEdit** field : {&before, &after}) {
            *field = new QLineEdit(&host);
            (*field)->show();
        }
        before->setGeometry(100, 60, 100, 24);
        after->setGeometry(100, 100, 100, 24);
        // Two calls chain before, edit and after. The tests that expect the focus in `after`
        // following Enter or Tab depend on this order.
        QWidget::setTabOrder(before, edit);
        QWidget::setTabOrder(edit, after);
        edit->show();
        edit->setFocus(Qt::OtherFocusReason);
    }

    // Types `text` over the whole field.
    void typeOver(const QString& text) {
        // An accepted Enter or a Tab in the round before has moved the focus to `after`, so it is
        // taken back here. Selecting everything makes the first typed character replace the old
        // text.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        type(edit, text);
    }

    // One call of the handler: the value already limited and snapped, and the value stored until
    // then.
    struct Offer {
        double newValue;
        double existing;
    };

    TNumericEditEx* edit = nullptr;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    std::vector<Offer> offers;
    // With 0 here and `refuse` false the handler agrees to whatever it is offered.
    double added = 0;
    bool refuse = false;
};

TEST_P(NumericEditEx, StartsAsANarrowZeroFieldWithItsCaptionLabel) {
    TNumericEditEx fresh(&host);
    EXPECT_EQ(fresh.width(), 64);
    EXPECT_EQ(fresh.height(), fresh.sizeHint().height());
    EXPECT_EQ(fresh.text(), u"0");
    EXPECT_TRUE(fresh.alignment() & Qt::AlignRight);
    ASSERT_TRUE(fresh.Label());
    // The label is a sibling of the field, a child of the same host, and not a child of the field
    // itself.
    EXPECT_EQ(fresh.Label()->parentWidget(), &host);
}

// Limits 0 to 10 with step 3: an entry is limited, then snapped toward the inside.
TEST_P(NumericEditEx, SnapsEachEntryTowardTheInsideOfTheLimits) {
    edit->SetLimit(controls::kMaxLimit, 10);
    edit->SetPrecision(3);
    struct Case {
        const char* typed;
        const char* shown;
        double stored;
    };
    // With step 3, 1 is nearer to 0 and 2 is nearer to 3. 25 is first limited to 10 and only then
    // snapped, which gives 9 and not 24.
    const Case cases[] = {
        {"10", "9", 9},  // up, 12, lies above the maximum
        {"1", "0", 0},  {"2", "3", 3},
        {"25", "9", 9}, {"1.5", "9", 9},  // the separator is dropped: 15, limited to 10
    };
    for (const Case& c : cases) {
        typeOver(local(QString::fromLatin1(c.typed)));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->Value(), c.stored) << c.typed;
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST_P(NumericEditEx, TheHandlerSeesTheSettledValueAndMayChangeOrRefuseIt) {
    // The maximum is set first because a minimum above the maximum is pulled down onto it, and the
    // maximum starts at 0.
    edit->SetLimit(controls::kMaxLimit, 10);
    edit->SetLimit(controls::kMinLimit, 1);
    edit->SetPrecision(0.5);
    edit->SetDouble(4);
    struct Case {
        const char* name;
        double added;
        bool refuse;
        double stored;
    };
    // 0.2 is raised to the minimum 1, which is already a multiple of 0.5, so the offer is 1
    // against the stored 4. The handler's 1 + 100 = 101 is stored although the maximum is 10: the
    // limits are not applied again after the handler.
    const Case cases[] = {
        {"agreed", 0, false, 1},
        {"corrected, stored as the handler left it", 100, false, 101},
        {"refused", 0, true, 4},
    };
    for (const Case& c : cases) {
        // Puts 4 back as the existing value, since the round before may have stored 1 or 101. The
        // list is emptied afterwards, so that only the offer made by Enter is counted.
        edit->SetDouble(4);
        offers.clear();
        added = c.added;
        refuse = c.refuse;
        typeOver(local(QStringLiteral("0.2")));
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(offers.size(), 1u) << c.name;
        EXPECT_EQ(offers[0].newValue, 1) << c.name;
        EXPECT_EQ(offers[0].existing, 4) << c.name;
        EXPECT_EQ(edit->Value(), c.stored) << c.name;
        EXPECT_EQ(edit->text(), platform::floatToText(c.stored, format())) << c.name;
        if (c.refuse) {
            EXPECT_EQ(edit->selectedText(), edit->text()) << "restored and selected";
        }
    }
    EXPECT_TRUE(beeps.beeps().empty()) << "a refused entry is restored silently";
}

TEST_P(NumericEditEx, EnterIsConsumedAndMovesOnOnlyWhenTheEntryIsTaken) {
    int enters = 0;
    // Counts carriage returns only, so the typed digits do not disturb it. It must still be 0 at
    // the end, after one accepted and one refused Enter.
    edit->OnKeyPress = [&](QWidget&, QChar& key) { enters += key == QChar(0x0D); };
    typeOver(QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());
    refuse = true;
    // From here the stored value is 7. The refused 8 must bring 7 back and leave the focus where
    // it is.
    typeOver(QStringLiteral("8"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), u"7");
    EXPECT_EQ(enters, 0);
}

TEST_P(NumericEditEx, ACrossingLimitIsPulledOntoTheOther) {
    // The minimum is still 0, so -5 would cross it and the maximum becomes 0. In the same way a
    // minimum of 20 becomes 10 under a maximum of 10.
    edit->SetLimit(controls::kMaxLimit, -5);
    EXPECT_EQ(edit->MaxValue(), 0);
    edit->SetLimit(controls::kMaxLimit, 10);
    edit->SetLimit(controls::kMinLimit, 20);
    EXPECT_EQ(edit->MinValue(), 10);
    // NaN has no order against any number, so it cannot be pulled onto a limit. The call leaves
    // the minimum at 10.
    edit->SetLimit(controls::kMinLimit, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(edit->MinValue(), 10);
}

TEST_P(NumericEditEx, GetIntRoundsHalfAwayFromZero) {
    // The ties show the direction: -2.5 gives -3, where rounding half up would give -2.
    const std::pair<double, int> cases[] = {{2.5, 3}, {-2.5, -3}, {2.4, 2}, {-2.4, -2}};
    for (const auto& [stored, rounded] : cases) {
        edit->SetDouble(stored);
        EXPECT_EQ(edit->GetInt(), rounded) << stored;
    }
}

TEST_P(NumericEditEx, DeleteLeavesTheEntryUnmodifiedSoLeavingKeepsTheText) {
    // Without validation, leaving commits a modified entry. The stored value staying at 12
    // therefore shows that Delete did not count as a modification.
    edit->SetValidation(false);
    edit->SetDouble(12);
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Delete at position 0 removes the "1". The text "2" and the stored 12 then differ, and no
    // offer was made.
    EXPECT_EQ(edit->text(), u"2");
    EXPECT_EQ(edit->Value(), 12);
    EXPECT_TRUE(offers.empty());
}

TEST_P(NumericEditEx, LeavingDiscardsWithValidationAndCommitsWithout) {
    for (const bool validation : {true, false}) {
        edit->SetValidation(validation);
        edit->SetDouble(4);
        // Typing marks the entry as modified, unlike Delete in the test above. With validation Tab
        // drops the 6 and shows 4 again; without it the 6 is stored.
        typeOver(QStringLiteral("6"));
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->Value(), validation ? 4 : 6) << validation;
        EXPECT_EQ(edit->text(), validation ? u"4" : u"6") << validation;
    }
    EXPECT_TRUE(beeps.beeps().empty());
}

TEST_P(NumericEditEx, EscapeRestoresSilently) {
    edit->SetDouble(4);
    typeOver(QStringLiteral("6"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), u"4");
    EXPECT_TRUE(beeps.beeps().empty());
}

TEST_P(NumericEditEx, SelectedModeFallsBackToTheTabOrderPastAHiddenLink) {
    auto* hidden = new QLineEdit(&host);
    hidden->hide();
    edit->SetMoveFocusMode(controls::mfSelected);
    // A hidden field cannot take the focus, so the link set here is passed over and Enter goes to
    // the next field in the tab order.
    edit->SetNextControl(hidden);
    typeOver(QStringLiteral("3"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());
}

TEST_P(NumericEditEx, TheRangeHintShowsTheStepsInsideTheLimits) {
    // Turning the range hint on discards this text at once, even while both limits are 0 and there
    // is no range to show.
    edit->SetHint(QStringLiteral("own"));
    edit->SetAutoHint(true);
    EXPECT_TRUE(edit->Hint().isEmpty()) << "no limits, no hint";
    EXPECT_FALSE(edit->ShowHint());
    edit->SetLimit(controls::kMaxLimit, 9.8);
    edit->SetLimit(controls::kMinLimit, 0.3);
    edit->SetPrecision(0.5);
    // Both ends are multiples of 0.5 inside the limits: 0.3 goes up to 0.5, and 9.8 goes down to
    // 9.5 because the nearer 10 lies outside.
    EXPECT_EQ(edit->Hint(), local(QStringLiteral("{0.5 \u00F7 9.5}")));
    EXPECT_EQ(edit->toolTip(), edit->Hint());
    EXPECT_TRUE(edit->ShowHint());
    EXPECT_FALSE(edit->ParentShowHint());
    // While the range hint is on, a text of one's own does not replace it, and the field does not
    // go back to following its parent.
    edit->SetHint(QStringLiteral("own"));
    edit->SetShowHint(false);
    edit->SetParentShowHint(true);
    EXPECT_EQ(edit->toolTip(), local(QStringLiteral("{0.5 \u00F7 9.5}")));
    EXPECT_FALSE(edit->ParentShowHint());
    // Turning the range hint off empties the hint; the text "own" does not come back.
    edit->SetAutoHint(false);
    EXPECT_TRUE(edit->Hint().isEmpty());
    EXPECT_FALSE(edit->ShowHint());
    EXPECT_TRUE(edit->toolTip().isEmpty());
    edit->SetHint(QStringLiteral("own"));
    edit->SetShowHint(true);
    edit->SetPrecision(1);
    EXPECT_TRUE(edit->Hint().isEmpty()) << "a new step without the range hint empties it too";
    EXPECT_FALSE(edit->ShowHint());
}

// A handler serving many fields reads the field's value: accepting must not start again.
TEST_P(NumericEditEx, AHandlerReadingTheValueWhileItIsAcceptedSeesTheStoredOne) {
    edit->SetValidation(false);
    edit->SetDouble(4);
    std::vector<double> seen;
    // Replaces the fixture's handler, so `offers` stays empty in this test.
    edit->OnDataChange = [&](TNumericEditEx& sender, double&, double, bool&) {
        seen.push_back(sender.Value());
    };
    typeOver(QStringLiteral("7"));
    // No Enter was pressed: reading the value is what accepts the pending 7. The handler's own
    // reading gives the old 4, and the single entry in `seen` shows that it did not start a second
    // acceptance.
    EXPECT_EQ(edit->GetDouble(), 7);
    EXPECT_EQ(seen, std::vector<double>{4});
}

TEST_P(NumericEditEx, AHugePastedNumberLeavesTheStoredValue) {
    edit->SetPrecision(0.1);
    edit->SetDouble(2.5);
    // setText goes past the key filter, which would stop the "e". Divided by the step 0.1 the
    // number becomes 1e309, beyond the largest double of about 1.8e308, so Enter restores 2.5.
    edit->setText(QStringLiteral("1e308"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Value(), 2.5);
    EXPECT_EQ(edit->text(), local(QStringLiteral("2.5")));
    edit->SetDouble(std::numeric_limits<double>::infinity());
    EXPECT_EQ(edit->Value(), 2.5);
}

TEST_P(NumericEditEx, LabelPresenceFillsOrEmptiesTheCaptionOnly) {
    // A QPointer becomes null when its object is deleted, so the check below proves that the label
    // lives on and only its caption is emptied.
    QPointer<controls::TChildLabel> label = edit->Label();
    edit->SetLabelPresent(false);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->Caption().isEmpty());
    edit->SetLabelPresent(true);
    EXPECT_EQ(label->Caption(), u"Edit");
    edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
}

TEST_P(NumericEditEx, RefusesTheSkinStylesBeyondThePicture) {
    edit->SetSkinStyle(controls::asImage);
    edit->SetSkinStyle(controls::asShapeFixed);
    // The refused style leaves the last accepted one in force instead of falling back to a
    // default.
    EXPECT_EQ(edit->SkinStyle(), controls::asImage);
}

// Without this instantiation the TEST_P bodies above would not run. A new one is picked up with no
// change here.
INSTANTIATE_TEST_SUITE_P(Separators, NumericEditEx,
                         testing::Values(entry_fixtures::kPoint, entry_fixtures::kItalian),
                         entry_fixtures::separatorName);

}  // namespace
