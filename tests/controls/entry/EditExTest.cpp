/*
 * Sends key presses to one edit that sits between two plain fields in the tab order, and checks
 * the text it keeps, where the focus ends, the Stop beeps and the texts offered to OnTextChange.
 * The fixture's constructor wires a handler that logs each offer and then answers from
 * `replacement` and `refuse`, so a test steers validation by setting those two members before it
 * sends a key. The beeps and offers add up over a test, so the test that runs many rows on the
 * same edit clears them for each row.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <vector>

#include "controls/entry/EditEx.h"
#include "tests/controls/entry/EntryFixture.h"

namespace {

using controls::TEditEx;
using controls::TMoveFocusMode;
using entry_fixtures::EntryTest;
using platform::BeepKind;

// Holds copies, because the handler may overwrite its newValue argument after the offer is logged.
struct Offer {
    QString newValue;
    QString existing;
};

class EditEx : public EntryTest {
protected:
    EditEx() {
        edit = new TEditEx(&host);
        edit->setObjectName(QStringLiteral("Edit"));
        edit->setBounds(100, 20, 121, edit->height());
        // Set before OnTextChange is assigned, so this first text can never appear in `offers`.
        edit->SetText(QStringLiteral("old"));
        edit->OnTextChange = [this](TEditEx& sender, QString& newValue, const QString& existing,
                                    bool& abort) {
            EXPECT_EQ(&sender, edit);
            // Logged ahead of the replacement, so an offer keeps the text as typed, not what the
            // handler turned it into.
            offers.push_back({newValue, existing});
            if (replacement)
                newValue = *replacement;
            // `refuse` is read at each call, so a test can change the answer between two keys.
            abort = refuse;
        };
        for (QLineEdit** field : {&before, &after}) {
            *field = new QLineEdit(&host);
            (*field)->show();
        }
        before->setGeometry(100, 60, 100, 24);
        after->setGeometry(100, 100, 100, 24);
        // The edit was created first, so the creation order would put it ahead of both neighbours.
        // These two calls make the chain before, edit, after, which the tests on Tab, Up and Down
        // depend on.
        QWidget::setTabOrder(before, edit);
        QWidget::setTabOrder(edit, after);
        edit->setFocus(Qt::OtherFocusReason);
    }

    int stopBeeps() const {
        return int(std::count(beeps.beeps().begin(), beeps.beeps().end(), BeepKind::Stop));
    }

    // The host is the parent of all three widgets and deletes them, so the fixture must not.
    TEditEx* edit = nullptr;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    std::vector<Offer> offers;
    // While empty, newValue stays as typed. Once set, it overwrites newValue at every offer until
    // it is reset.
    std::optional<QString> replacement;
    bool refuse = false;
};

// The label is a child of the host, not of the edit, so hiding or disabling the edit does not
// reach it through Qt's parent chain.
TEST_P(EditEx, StartsRightAlignedAtItsNaturalHeightWithALabel) {
    TEditEx fresh(&host);
    EXPECT_EQ(fresh.width(), 121);
    EXPECT_EQ(fresh.height(), fresh.sizeHint().height());
    EXPECT_TRUE(fresh.alignment() & Qt::AlignRight);
    EXPECT_TRUE(fresh.text().isEmpty());
    EXPECT_EQ(fresh.MoveFocusMode(), controls::mfTabOrder);
    ASSERT_TRUE(fresh.Label());
    EXPECT_EQ(fresh.Label()->parentWidget(), &host);
}

// What a key script leaves: the text, where the focus is, the beeps and the texts offered.
TEST_P(EditEx, ValidationAndMoveFocusModeDecideWhatATypedTextBecomes) {
    // `validation`, `mode`, `refuse` and `last` are the input; the remaining fields are what must
    // hold after 'x' and then `last` are pressed.
    struct Case {
        const char* name;
        bool validation;
        TMoveFocusMode mode;
        bool refuse;
        Qt::Key last;
        const char* text;
        const char* focus;
        int beeps;
        int offers;
    };
    // Each row starts from "old" and types it into "oldx". In the first row Tab under Validation
    // puts "old" back, beeps once and never asks the handler, hence 0 offers; without Validation
    // the same Tab makes one offer and keeps "oldx". In the mfNone row for Down the text also
    // reads "oldx", but 0 offers show that it is still pending rather than accepted.
    const Case cases[] = {
        {"Tab discards with Validation", true, controls::mfTabOrder, false, Qt::Key_Tab, "old",
         "after", 1, 0},
        {"Tab accepts without Validation", false, controls::mfTabOrder, false, Qt::Key_Tab, "oldx",
         "after", 0, 1},
        {"Enter accepts and moves on", true, controls::mfTabOrder, false, Qt::Key_Return, "oldx",
         "after", 0, 1},
        {"a refused Enter restores and stays", true, controls::mfTabOrder, true, Qt::Key_Return,
         "old", "edit", 1, 1},
        {"Down accepts without Validation", false, controls::mfTabOrder, false, Qt::Key_Down,
         "oldx", "after", 0, 1},
        {"Up moves back", false, controls::mfTabOrder, false, Qt::Key_Up, "oldx", "before", 0, 1},
        {"a refused Down restores and stays", false, controls::mfTabOrder, true, Qt::Key_Down,
         "old", "edit", 1, 1},
        {"Down with Validation moves on and discards", true, controls::mfTabOrder, false,
         Qt::Key_Down, "old", "after", 1, 0},
        {"mfNone: Down stays and accepts nothing", false, controls::mfNone, false, Qt::Key_Down,
         "oldx", "edit", 0, 0},
        {"mfNone: Enter accepts and stays", true, controls::mfNone, false, Qt::Key_Return, "oldx",
         "edit", 0, 1},
        {"mfSelected without a link: Enter accepts and stays", true, controls::mfSelected, false,
         Qt::Key_Return, "oldx", "edit", 0, 1},
    };
    for (const Case& c : cases) {
        // The row before may have left "oldx" accepted or pending, so each row sets its starting
        // text again.
        edit->SetText(QStringLiteral("old"));
        edit->SetValidation(c.validation);
        edit->SetMoveFocusMode(c.mode);
        edit->setFocus(Qt::OtherFocusReason);
        // Position 3 is the end of "old". Setting it after the focus drops any selection that
        // focusing made, so 'x' is appended and does not replace the text.
        edit->setCursorPosition(3);
        // Cleared after the setup calls, so that nothing they raise is counted for the row.
        beeps.clear();
        offers.clear();
        refuse = c.refuse;
        QTest::keyClick(edit, 'x');
        QTest::keyClick(edit, c.last);
        const QWidget* focus = QApplication::focusWidget();
        const char* focusName = focus == edit ? "edit" : focus == after ? "after" : "before";
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_STREQ(focusName, c.focus) << c.name;
        EXPECT_EQ(stopBeeps(), c.beeps) << c.name;
        EXPECT_EQ(int(offers.size()), c.offers) << c.name;
        // Every row types the same text, so any offer must carry the same pair, whether the
        // handler then accepts or refuses it.
        if (!offers.empty()) {
            EXPECT_EQ(offers.front().newValue, u"oldx") << c.name;
            EXPECT_EQ(offers.front().existing, u"old") << c.name;
        }
    }
}

// Nothing was typed before Escape and the text stays "old", yet Tab beeps a second time. The focus
// still moves on, so the beep does not hold it back.
TEST_P(EditEx, EscapeAlwaysBeepsAndItsCharacterMakesLeavingBeepAgain) {
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(stopBeeps(), 1);
    EXPECT_EQ(edit->text(), u"old");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(stopBeeps(), 2);
    EXPECT_TRUE(after->hasFocus());
}

// The first Enter goes to the link although `after` is next in the tab order. With the link
// disabled, the second Enter goes to `after`.
TEST_P(EditEx, SelectedLinksFallBackToTheTabOrderOnlyWhenTheyCannotTakeTheFocus) {
    auto* target = new QLineEdit(&host);
    target->setGeometry(300, 20, 100, 24);
    target->show();
    edit->SetMoveFocusMode(controls::mfSelected);
    edit->SetNextControl(target);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(target->hasFocus());
    target->setEnabled(false);
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());
}

TEST_P(EditEx, TheHandlerMayChangeTheAcceptedText) {
    replacement = QStringLiteral("changed");
    QTest::keyClick(edit, 'x');
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), u"changed");
    // Without the reset the handler could supply "changed" again. Once it is reset, only the
    // edit's own accepted text can explain what Escape leaves.
    replacement.reset();
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), u"changed") << "the changed text is the accepted one";
}

TEST_P(EditEx, TheLabelFollowsPresenceVisibilityAndEnabledState) {
    ASSERT_TRUE(edit->Label());
    // A QPointer turns null when its object is destroyed, so the later check proves that the label
    // is deleted and not just hidden.
    QPointer<controls::TChildLabel> label = edit->Label();
    EXPECT_TRUE(label->isVisible());
    edit->hide();
    EXPECT_FALSE(label->isVisible());
    edit->show();
    EXPECT_TRUE(label->isVisible());
    edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    edit->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
    edit->SetLabelPresent(false);
    EXPECT_FALSE(label);
    EXPECT_FALSE(edit->Label());
    edit->SetLabelPresent(true);
    // The label is fetched anew, because the old QPointer stays null even when a new label exists.
    // Its caption matches the object name given in the fixture.
    ASSERT_TRUE(edit->Label());
    EXPECT_TRUE(edit->Label()->isVisible());
    EXPECT_EQ(edit->Label()->Caption(), u"Edit");
}

INSTANTIATE_TEST_SUITE_P(Separators, EditEx, testing::Values(entry_fixtures::kPoint),
                         entry_fixtures::separatorName);

}  // namespace
