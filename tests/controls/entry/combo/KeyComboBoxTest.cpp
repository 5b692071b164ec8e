/*
 * Drives a five-item combo box by keys, mouse and wheel, with its list open and closed, and checks
 * the item, the focus and the events it raises. The fixture logs item changes, key characters and
 * exits through the box's handlers, and `press` sends each key to whichever widget would receive
 * it at that moment. The logs are never cleared, so their counts cover the whole test.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "controls/entry/combo/KeyComboBox.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "tests/controls/entry/EntryFixture.h"

namespace {

using controls::TKeyComboBox;
using controls::TNumericEdit;
using entry_fixtures::EntryTest;

class KeyComboBox : public EntryTest {
protected:
    KeyComboBox() {
        box = new TKeyComboBox(&host);
        box->setBounds(20, 20, 120, 24);
        box->addItems({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"),
                       QStringLiteral("three"), QStringLiteral("four")});
        // Reads the index at the time of the call, so `changes` lists the item reached by each
        // step. Items set by SetItemIndex do not show up in it.
        box->OnChange = [this](QWidget&) { changes.push_back(box->ItemIndex()); };
        box->OnKeyPress = [this](QWidget&, QChar& key) { typed.push_back(key.unicode()); };
        box->OnExit = [this](QWidget&) { ++exits; };
        box->setFocus(Qt::OtherFocusReason);
    }

    // Keys go where Qt sends them: the popup's view while the list is open.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Chosen anew for each key, since the key before may have opened or closed the list.
        QWidget* target = box->DroppedDown() ? box->view() : static_cast<QWidget*>(box);
        QTest::keyClick(target, key, modifiers);
    }

    void press(char key) {
        QWidget* target = box->DroppedDown() ? box->view() : static_cast<QWidget*>(box);
        QTest::keyClick(target, key);
    }

    // 0x0D is the carriage return. The box reports it through OnKeyPress when an item is
    // confirmed, even by a click where no key was pressed.
    int enters() const { return int(std::count(typed.begin(), typed.end(), 0x0D)); }

    TKeyComboBox* box = nullptr;
    std::vector<int> changes;
    std::vector<int> typed;
    int exits = 0;
};

// Item 1 is set, and two Downs in the open list give 2 and 3. Enter confirms 3, so after the list
// is reopened and Up gives 2, Escape goes back to 3 and not to the 1 set at the start.
TEST_P(KeyComboBox, EnterOpensAndConfirmsEscapeReturnsToTheConfirmedItem) {
    ASSERT_TRUE(box->hasFocus());
    box->SetItemIndex(1);
    press(Qt::Key_Return);
    ASSERT_TRUE(box->DroppedDown());
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(changes, (std::vector<int>{2, 3}));
    EXPECT_EQ(box->view()->currentIndex().row(), 3) << "the highlight moves with the item";
    press(Qt::Key_Return);
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->ItemIndex(), 3);

    press(Qt::Key_Return);
    ASSERT_TRUE(box->DroppedDown());
    press(Qt::Key_Up);
    EXPECT_EQ(box->ItemIndex(), 2);
    press(Qt::Key_Escape);
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->ItemIndex(), 3);
    EXPECT_EQ(exits, 0) << "opening the popup is no exit";
}

// The five items have indexes 0 to 4, so Up from 0 gives 4 and Down from 4 gives 0.
TEST_P(KeyComboBox, TheOpenListWrapsRoundAtBothEnds) {
    box->SetItemIndex(0);
    box->SetDroppedDown(true);
    press(Qt::Key_Up);
    EXPECT_EQ(box->ItemIndex(), 4);
    press(Qt::Key_Down);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_TRUE(box->DroppedDown());
}

TEST_P(KeyComboBox, PagesStepOnlyTheOpenListAndLeftRightNever) {
    box->SetItemIndex(2);
    for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right}) {
        press(key);
        EXPECT_EQ(box->ItemIndex(), 2) << key;
    }
    box->SetDroppedDown(true);
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        press(key);
        EXPECT_EQ(box->ItemIndex(), 2) << key;
    }
    // A page reaches past the end of so short a list, so it stops at the last or first item and
    // does not wrap: 2 to 4, then 4 to 0. These are the only two changes, as the keys before them
    // raised none.
    press(Qt::Key_PageDown);
    EXPECT_EQ(box->ItemIndex(), 4);
    press(Qt::Key_PageUp);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_TRUE(changes.size() == 2);
}

TEST_P(KeyComboBox, LettersChangeNothingOpenOrClosed) {
    box->SetItemIndex(0);
    for (const bool open : {false, true}) {
        box->SetDroppedDown(open);
        // 't', 'f' and 'o' each begin an item's text, so a stock QComboBox would jump to it. '1'
        // matches none.
        for (const char letter : {'t', 'f', 'o', '1'})
            press(letter);
        EXPECT_EQ(box->ItemIndex(), 0);
        EXPECT_EQ(box->DroppedDown(), open);
    }
    EXPECT_TRUE(changes.empty());
}

TEST_P(KeyComboBox, AClickOnAnItemConfirmsOnce) {
    box->SetDroppedDown(true);
    QAbstractItemView* view = box->view();
    const QRect item = view->visualRect(view->model()->index(2, 0));
    // Item views take mouse events on their viewport, and visualRect is given in its coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->ItemIndex(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(enters(), 1);
}

TEST_P(KeyComboBox, TabInTheOpenListClosesItAndMovesOn) {
    auto* next = new QLineEdit(&host);
    next->setGeometry(20, 80, 100, 24);
    next->show();
    QWidget::setTabOrder(box, next);
    box->SetDroppedDown(true);
    press(Qt::Key_Tab);
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_TRUE(next->hasFocus());
    // Closing the list and leaving the box count as one exit together.
    EXPECT_EQ(exits, 1);
}

TEST_P(KeyComboBox, AWheelOverTheUnfocusedBoxChangesNothing) {
    auto* focused = new QLineEdit(&host);
    focused->show();
    focused->setFocus();
    box->SetItemIndex(1);
    // An angle of -120 is one notch down, which would step from 1 to 2 if the box took it. The
    // event goes straight to the box, so it arrives although another field has the focus.
    QWheelEvent wheel(QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_TRUE(focused->hasFocus());
}

// With MoveFocus off, Down on the closed box steps the item from 1 to 2. There is no open list
// left to confirm, so the one change and the one 0x0D come from the same key.
TEST_P(KeyComboBox, AClosedStepIsConfirmedAtOnceWithoutMoveFocus) {
    box->SetMoveFocus(false);
    box->SetItemIndex(1);
    press(Qt::Key_Down);
    EXPECT_EQ(box->ItemIndex(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(enters(), 1);
    EXPECT_FALSE(box->DroppedDown());
}

TEST_P(KeyComboBox, ADisabledBoxHandsOnButAPlainEditStopsTheWalk) {
    auto* disabledBox = new TKeyComboBox(&host);
    auto* numeric = new TNumericEdit(&host);
    auto* plain = new QLineEdit(&host);
    plain->show();
    disabledBox->setEnabled(false);
    plain->setEnabled(false);
    // The disabled box passes the walk to `numeric`, and the item stays at 1 because the key moved
    // the focus.
    disabledBox->SetNextControl(numeric);
    box->SetNextControl(disabledBox);
    box->SetItemIndex(1);
    press(Qt::Key_Down);
    EXPECT_TRUE(numeric->hasFocus());
    EXPECT_EQ(box->ItemIndex(), 1);

    box->setFocus(Qt::OtherFocusReason);
    // A disabled QLineEdit has no link to follow, so the walk stops and the focus stays. The item
    // must still not step to 2.
    box->SetNextControl(plain);
    plain->setEnabled(false);
    press(Qt::Key_Down);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->ItemIndex(), 1) << "the key is consumed";
}

// One run with the point as decimal separator; separatorName ends each test's name in "Point".
INSTANTIATE_TEST_SUITE_P(Separators, KeyComboBox, testing::Values(entry_fixtures::kPoint),
                         entry_fixtures::separatorName);

}  // namespace
