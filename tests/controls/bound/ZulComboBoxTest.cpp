/*
 * Checks a combo box that shows a number's value as the item with that index and writes the index
 * of the item the user confirms. SetUp() binds the box to a one-byte number holding 1, loads it,
 * gives the box the focus and clears the log, so the tests that do not load another value start at
 * item 1. They then drive the box by key, mouse or code and compare three records: the item shown,
 * the changes collected by OnChange and the writes logged by the library. The last tests cover the
 * label, skin and unit label that accompany the box.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "controls/bound/ZulComboBox.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/support/NumberOnModule.h"

namespace {

using controls::TZulComboBox;
using protozul::Direction;
using protozul::Operation;

class ComboBoxTest : public NumberOnModule {
protected:
    ComboBoxTest() : host(QSize(400, 300)) {
        // Without the animation the list is open or closed as soon as the call returns, so the
        // tests can check it at once.
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        box = new TZulComboBox(&host);
        box->setObjectName(QStringLiteral("relay"));
        box->setBounds(20, 20, 160, 24);
        box->addItems({QStringLiteral("Riposo"), QStringLiteral("Attivo"),
                       QStringLiteral("Riposo con ritardo"), QStringLiteral("Attivo con ritardo"),
                       QStringLiteral("Toggling")});
        // With this off, arrow keys on the closed box step through the items. One test turns it on
        // to see the focus move.
        box->SetArrowMoveFocus(false);
        box->OnChange = [this](QWidget& sender) {
            EXPECT_EQ(&sender, box);
            changes.push_back(box->ItemIndex());
        };
        next = new QLineEdit(&host);
        next->setGeometry(20, 80, 100, 24);
        QWidget::setTabOrder(box, next);
        host.show();
        QApplication::setActiveWindow(&host);
    }

    void SetUp() override {
        // The base must be set up first, since the lines below already use the module.
        NumberOnModule::SetUp();
        module().setCell(test_module::kByte, 0, 1);
        n = number(test_module::kByte);
        ready(*n);
        box->SetNumber(n.get());
        // The first load brings the box to item 1, the value in the module's cell.
        box->InitData();
        box->setFocus(Qt::TabFocusReason);
        library.log().clear();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // QTest sends a key to exactly the widget it is given. While the list is open, the keys
        // have to go to the list's view, as they would for a user.
        QWidget* target = box->DroppedDown() ? box->view() : static_cast<QWidget*>(box);
        QTest::keyClick(target, key, modifiers);
    }

    int reads() {
        int count = 0;
        for (const protozul::Call& call : transfers())
            count += call.operation == Operation::ReadSingle;
        return count;
    }

    painting_fixtures::Host host;
    TZulComboBox* box = nullptr;
    QLineEdit* next = nullptr;
    std::unique_ptr<TZulNumber> n;
    std::vector<int> changes;
};

TEST_F(ComboBoxTest, SelectsTheItemOfTheNearestWholeValue) {
    // The value is rounded to a whole number, halves upwards: 1.5 gives item 2, and 4.5 gives 5,
    // which is past the last item. A value below zero selects nothing, so -0.2 gives -1 although 0
    // is nearest, while -0.0 still counts as 0.
    const std::pair<double, int> cases[] = {{1.4, 1}, {1.5, 2},  {-0.2, -1}, {7, -1},
                                            {0, 0},   {4.49, 4}, {4.5, -1},  {-0.0, 0}};
    for (const auto& [value, index] : cases) {
        box->ShowValue(value);
        EXPECT_EQ(box->ItemIndex(), index) << value;
    }
    EXPECT_TRUE(changes.empty()) << "showing a value is no user's change";
    EXPECT_TRUE(singleWrites().empty());
}

TEST_F(ComboBoxTest, FollowsTheNumberAndAFailedReadShowsTheCache) {
    ASSERT_EQ(box->ItemIndex(), 1);
    module().setCell(test_module::kByte, 0, 3);
    EXPECT_TRUE(box->InitData());
    EXPECT_EQ(box->ItemIndex(), 3);
    module().setCell(test_module::kByte, 0, 0);
    module().faults().failCode(test_module::kByte, Direction::Read, 1);
    // Item 4 is set by code so that three outcomes can be told apart: 4 if the box were left
    // alone, 0 if it had the module's value, and 3 for the value the number last read.
    box->SetItemIndex(4);
    EXPECT_FALSE(box->InitData());
    EXPECT_EQ(box->ItemIndex(), 3);
    EXPECT_TRUE(changes.empty());
}

// Stepping in the open list fires OnChange each time, but the write waits for the second Enter.
// The first Enter only opens the list.
TEST_F(ComboBoxTest, EnterOpensThenAChoiceAndEnterWritesOnce) {
    press(Qt::Key_Return);
    ASSERT_TRUE(box->DroppedDown());
    EXPECT_TRUE(singleWrites().empty());
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(changes, (std::vector<int>{2, 3}));
    EXPECT_TRUE(singleWrites().empty()) << "a step in the open list is not confirmed";
    press(Qt::Key_Return);
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(singleWrites(), std::vector<std::int32_t>{3});
    EXPECT_EQ(box->ItemIndex(), 3);
}

// The module's value lies past the last item: no item shows, and none is ever written.
TEST_F(ComboBoxTest, EnterWithNoItemSelectedWritesNothing) {
    module().setCell(test_module::kByte, 0, 7);
    box->InitData();
    ASSERT_EQ(box->ItemIndex(), -1);
    library.log().clear();
    press(Qt::Key_Return);
    ASSERT_TRUE(box->DroppedDown());
    // A click beside the open list closes it without a choice.
    QWidget* popup = box->view()->window();
    // A point left of and above the popup's corner lies outside it, which Qt takes as a request to
    // close.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-5, -5));
    ASSERT_FALSE(box->DroppedDown());
    press(Qt::Key_Return);
    EXPECT_TRUE(library.log().of(Operation::WriteSingle).empty());
    EXPECT_EQ(module().cell(test_module::kByte, 0), std::optional<std::int32_t>(7));
    EXPECT_EQ(box->ItemIndex(), -1);
}

TEST_F(ComboBoxTest, AClickOnAnItemOfTheOpenListWritesOnce) {
    box->SetDroppedDown(true);
    QAbstractItemView* view = box->view();
    const QRect item = view->visualRect(view->model()->index(4, 0));
    // The rectangle from visualRect() is in the viewport's coordinates, so the click goes to the
    // viewport and not to the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(singleWrites(), std::vector<std::int32_t>{4});
    EXPECT_EQ(changes, std::vector<int>{4});
}

TEST_F(ComboBoxTest, LeavingOrEscapingTheOpenListWritesNothing) {
    box->SetDroppedDown(true);
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    EXPECT_FALSE(box->DroppedDown());
    // Escape undoes the step, whereas Tab below leaves the stepped item on show. Neither writes,
    // so the module still holds 1.
    EXPECT_EQ(box->ItemIndex(), 1) << "back to the item on entry";

    box->SetDroppedDown(true);
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(box->ItemIndex(), 2) << "shown until the next notice";
    EXPECT_TRUE(singleWrites().empty());
    n->GetDouble();
    // The box catches up with the module here: the unconfirmed item 2 gives way to the value 1.
    box->InitData();
    EXPECT_EQ(box->ItemIndex(), 1);
}

TEST_F(ComboBoxTest, TheOpenListWrapsRoundWithoutWriting) {
    box->SetItemIndex(4);
    box->SetDroppedDown(true);
    press(Qt::Key_Down);
    EXPECT_EQ(box->ItemIndex(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(box->ItemIndex(), 4);
    EXPECT_TRUE(singleWrites().empty());
}

TEST_F(ComboBoxTest, LettersAndTheWheelOverAnUnfocusedBoxChangeNothing) {
    // Each letter begins an item's text, so a plain Qt combo box would search for it and change
    // the selection.
    for (const char letter : {'a', 't', 'R'})
        QTest::keyClick(box, letter);
    EXPECT_EQ(box->ItemIndex(), 1);
    next->setFocus();
    // The angle of -120 is one notch of a usual wheel, enough to step a box that accepted it.
    QWheelEvent wheel(QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_TRUE(singleWrites().empty());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ComboBoxTest, ClosedArrowsStepAndWriteOrMoveTheFocus) {
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(singleWrites(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_TRUE(box->hasFocus());

    library.log().clear();
    auto* linked = new QLineEdit(&host);
    linked->setGeometry(200, 80, 100, 24);
    // A child added to a window already on show stays hidden until shown, and a hidden widget
    // cannot take the focus.
    linked->show();
    box->SetArrowMoveFocus(true);
    box->SetNextControl(linked);
    press(Qt::Key_Down);
    EXPECT_TRUE(linked->hasFocus());
    box->setFocus(Qt::TabFocusReason);
    // The box has the focus again before the link is disabled, so the key starts from the box and
    // has to look past the link.
    linked->setEnabled(false);
    press(Qt::Key_Down);
    EXPECT_TRUE(next->hasFocus()) << "a link that cannot take the focus gives the tab order";
    EXPECT_TRUE(singleWrites().empty());
}

TEST_F(ComboBoxTest, ARefusedWriteShowsTheModulesItem) {
    module().faults().failCode(test_module::kByte, Direction::Write, 1);
    box->SetDroppedDown(true);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    // The log also holds the refused attempt, so one entry here means the box did not try again.
    EXPECT_EQ(singleWrites(), std::vector<std::int32_t>{2}) << "tried once";
    EXPECT_EQ(module().cell(test_module::kByte, 0), std::optional<std::int32_t>(1));
    EXPECT_EQ(box->ItemIndex(), 1);
}

TEST_F(ComboBoxTest, LoadingReadsOnceAndADeliveredRawValueNeedsFourBytes) {
    module().setCell(test_module::kByte, 0, 2);
    box->loaded();
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(box->ItemIndex(), 2);

    library.log().clear();
    const std::uint8_t raw[] = {4, 0, 0, 0};
    box->dataAvailable(std::span(raw, 3));
    EXPECT_EQ(box->ItemIndex(), 2);
    // The first three bytes alone are ignored. With the fourth, and the low byte first, they read
    // as 4.
    box->dataAvailable(std::span(raw, 4));
    EXPECT_EQ(box->ItemIndex(), 4);
    EXPECT_TRUE(transfers().empty());
}

TEST_F(ComboBoxTest, SetVisibleCoversTheCaptionLabel) {
    ASSERT_NE(box->ComboLabel(), nullptr);
    EXPECT_EQ(box->ComboLabel()->Caption(), u"");
    box->setVisible(false);
    EXPECT_FALSE(box->ComboLabel()->isVisible());
    box->setVisible(true);
    EXPECT_TRUE(box->ComboLabel()->isVisible());
}

TEST_F(ComboBoxTest, SetVisibleCoversTheSkinAndTheUnitLabel) {
    box->SetUseUnitLabel(true);
    for (const controls::TSkinStyle style : {controls::asShape, controls::asImage}) {
        SCOPED_TRACE(style);
        box->SetSkinStyle(style);
        QWidget* skin =
            style == controls::asShape ? static_cast<QWidget*>(box->BackShape()) : box->BackImage();
        ASSERT_NE(skin, nullptr);
        const QWidget* parts[] = {box->ComboLabel(), skin, box->UnitLabel()};
        box->setVisible(false);
        for (const QWidget* part : parts)
            EXPECT_FALSE(part->isVisible()) << part->objectName().toStdString();
        box->setVisible(true);
        for (const QWidget* part : parts)
            EXPECT_TRUE(part->isVisible()) << part->objectName().toStdString();
    }
}

// The shape stands the pen width off every side of the box (its left spacing being 0).
TEST_F(ComboBoxTest, AWiderPenWidensTheShapesMargins) {
    box->SetSkinStyle(controls::asShape);
    // The box is at 20, 20 and measures 160 by 24. Two pixels on every side give 18, 18 and 164 by
    // 28; a pen of 4 gives 16, 16 and 168 by 32.
    EXPECT_EQ(box->BackShape()->geometry(), QRect(18, 18, 164, 28));
    box->SetShapePenWidth(4);
    EXPECT_EQ(box->BackShape()->geometry(), QRect(16, 16, 168, 32));
    EXPECT_EQ(box->BackShape()->PenWidth(), 4);
}

}  // namespace
