/*
 * Links controls through their next and previous pointers, presses Down or Up in the first and
 * checks where the focus lands. The links form rings, lead through disabled or hidden controls, or
 * point to a destroyed one, so the tests show both when the walk passes a control and that it
 * comes to an end. A walk that fails to end would hang its test, not fail an expectation.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <vector>

#include "controls/bound/ZulComboBox.h"
#include "controls/entry/combo/KeyComboBox.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "tests/controls/entry/EntryFixture.h"

namespace {

using controls::TKeyComboBox;
using controls::TNumericEdit;
using controls::TZulComboBox;
using entry_fixtures::EntryTest;

// A numeric edit in all but class: it shares the code, yet the walk must not go through it.
class LookAlikeNumericEdit : public TNumericEdit {
public:
    using TNumericEdit::TNumericEdit;
};

class FocusChain : public EntryTest {
protected:
    template <class T>
    T* add() {
        auto* control = new T(&host);
        // The control is already a child when the children are counted, so it counts itself: one
        // child gives y = 50, two give 80. Later controls land lower.
        control->setBounds(20, 20 + 30 * int(host.children().size()), 100, 24);
        return control;
    }

    // Down in `from`: where the focus went, and the key OnKeyDown saw.
    template <class T>
    std::pair<QWidget*, int> down(T* from) {
        from->setFocus(Qt::OtherFocusReason);
        // -1 means that OnKeyDown was not called, which keeps that case apart from the 0 that the
        // tests expect when the walk finds no target.
        int seen = -1;
        from->OnKeyDown = [&seen](QWidget&, int& key, Qt::KeyboardModifiers) { seen = key; };
        QTest::keyClick(from, Qt::Key_Down);
        // The handler refers to the local `seen`, so it must be gone before this function returns.
        from->OnKeyDown = nullptr;
        return {QApplication::focusWidget(), seen};
    }
};

TEST_P(FocusChain, ARingOfFieldsThatCannotTakeTheFocusEndsTheWalk) {
    auto* start = add<TNumericEdit>();
    std::vector<TNumericEdit*> ring{add<TNumericEdit>(), add<TNumericEdit>(), add<TNumericEdit>()};
    for (std::size_t i = 0; i < ring.size(); ++i) {
        ring[i]->setEnabled(false);
        // The modulo closes the ring: with three fields, index 2 links to (2 + 1) % 3 = 0.
        ring[i]->SetNextControl(ring[(i + 1) % ring.size()]);
    }
    start->SetNextControl(ring.front());
    EXPECT_EQ(down(start), std::make_pair(static_cast<QWidget*>(start), 0));
}

TEST_P(FocusChain, AMixedRingThroughTheStartEndsTheWalk) {
    auto* start = add<TKeyComboBox>();
    auto* numeric = add<TNumericEdit>();
    auto* box = add<TKeyComboBox>();
    auto* last = add<TNumericEdit>();
    numeric->setEnabled(false);
    box->setEnabled(false);
    last->setEnabled(false);
    // The walk runs start, numeric, box, last and then numeric again. It never comes back to
    // `start`, so looking out for the starting control alone would not end it.
    start->SetNextControl(numeric);
    numeric->SetNextControl(box);
    box->SetNextControl(last);
    last->SetNextControl(numeric);
    EXPECT_EQ(down(start), std::make_pair(static_cast<QWidget*>(start), 0));
    // Backwards the same way, through the other links.
    start->SetPrevControl(box);
    box->SetPrevControl(numeric);
    numeric->SetPrevControl(box);
    start->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(start, Qt::Key_Up);
    EXPECT_TRUE(start->hasFocus());
}

// `hidden`, `lookAlike` and `bound` all link to the same enabled target, so only the class of the
// control in between can decide whether the focus arrives there.
TEST_P(FocusChain, OnlyTheTwoClassesThemselvesPassTheWalkOn) {
    auto* start = add<TNumericEdit>();
    auto* target = add<TNumericEdit>();
    auto* lookAlike = add<LookAlikeNumericEdit>();
    auto* hidden = add<TNumericEdit>();
    lookAlike->setEnabled(false);
    lookAlike->SetNextControl(target);
    hidden->hide();
    hidden->SetNextControl(target);

    start->SetNextControl(hidden);
    EXPECT_EQ(down(start).first, target) << "a hidden numeric edit hands on";
    start->SetNextControl(lookAlike);
    EXPECT_EQ(down(start), std::make_pair(static_cast<QWidget*>(start), 0));

    // The bound combo box shares the key combo box's code but is not one.
    auto* bound = add<TZulComboBox>();
    bound->setEnabled(false);
    bound->SetNextControl(target);
    start->SetNextControl(bound);
    EXPECT_EQ(down(start), std::make_pair(static_cast<QWidget*>(start), 0));
}

TEST_P(FocusChain, ADestroyedLinkReadsAsNone) {
    auto* start = add<TNumericEdit>();
    auto* gone = add<TNumericEdit>();
    start->SetNextControl(gone);
    // Deleting a child directly is fine in Qt: it leaves the host's child list, so the host will
    // not delete it again.
    delete gone;
    EXPECT_EQ(start->NextControl(), nullptr);
    EXPECT_EQ(down(start).first, start);
}

INSTANTIATE_TEST_SUITE_P(Separators, FocusChain, testing::Values(entry_fixtures::kPoint),
                         entry_fixtures::separatorName);

}  // namespace
