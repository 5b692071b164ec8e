/*
 * Tests TZulLabeledEdit in its three roles: a number field, a control that can be dragged and
 * resized with the mouse, and the owner of a caption label placed beside it. Numbers go through a
 * key filter and are settled on Enter, by rules that differ in places from TNumericEdit. Mouse
 * events are built by hand and sent straight to the field, with the fixture keeping the button
 * state between them. Dragging needs the field unlocked, and it starts locked. Several tables
 * change one field step by step, so the order of their rows matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <limits>

#include "controls/entry/numeric/ZulLabeledEdit.h"
#include "tests/controls/entry/EntryFixture.h"

namespace {

using controls::TZulLabeledEdit;
using entry_fixtures::EntryTest;

// A field at (100, 60, 100, 24) on the shown host, a plain field after it in the tab order.
class LabeledEdit : public EntryTest {
protected:
    LabeledEdit() {
        edit = new TZulLabeledEdit(&host);
        edit->setBounds(100, 60, 100, 24);
        // No tab order is set: Qt chains widgets in the order they are created, so this field has
        // to be built after `edit`.
        other = new QLineEdit(&host);
        other->setGeometry(300, 60, 80, 24);
        edit->show();
        other->show();
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton) {
        // Follows Qt's rule for the held buttons: a press includes its own button, a release no
        // longer does, and a move carries it only during a drag. Without the button a drag would
        // look like hovering.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress || (type == QEvent::MouseMove && pressed_)
                ? Qt::MouseButtons(Qt::LeftButton)
                : Qt::MouseButtons(Qt::NoButton);
        if (type == QEvent::MouseButtonPress)
            pressed_ = true;
        if (type == QEvent::MouseButtonRelease)
            pressed_ = false;
        // `at` is in the field's own coordinates. The global point is worked out at the moment of
        // sending, because a drag moves the field between events.
        QMouseEvent event(type, QPointF(at), QPointF(edit->mapToGlobal(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(edit, &event);
    }
    void hover(QPoint at) { mouse(QEvent::MouseMove, at); }
    void press(QPoint at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton); }

    void typeKeys(const QString& text) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        type(edit, text);
    }

    TZulLabeledEdit* edit = nullptr;
    QLineEdit* other = nullptr;

private:
    // True from a press to the next release, so that the moves between them count as a drag.
    bool pressed_ = false;
};

TEST_P(LabeledEdit, FiltersAndSettlesEntriesByItsOwnConventions) {
    struct Case {
        double minValue, maxValue, precision;
        const char* typed;  // "\r" is Enter
        const char* shown;
    };
    // In the second row the minimum of 0 under a maximum of 10 refuses the minus, while limits of
    // 0 and 0 allow it. Step 0 refuses the decimal separator here, so "1.5" leaves 15;
    // TNumericEdit takes it. Rows without Enter show only the filter: "1.2.5" at step 0.1 loses
    // its second separator but is not snapped.
    const Case cases[] = {
        {0, 10, 0, "12\r", "10"},
        {0, 10, 0, "-3", "3"},
        {-5, 10, 0, "-3\r", "-3"},
        {0, 0, 0, "-3\r", "-3"},
        {0, 0, 0.5, "1.25\r", "1.5"},
        {0, 0, 0, "1.5", "15"},
        {0, 0, 1, "1.5", "15"},
        {0, 0, 0.1, "1.2.5", "1.25"},
        // The thousands separator is not taken for the decimal one.
        {0, 0, 0.1, "1,5", "15"},
        {1, 10, 0.5, "0\r", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minValue << ".." << c.maxValue << " step "
                                        << c.precision << ": " << c.typed);
        // The limits of the row before are still set, and one that crosses the other is refused.
        // Raising the maximum first lets the minimum follow; setting it again covers a maximum
        // that lay under the old minimum.
        edit->SetLimit(controls::kMaxLimit, c.maxValue);
        edit->SetLimit(controls::kMinLimit, c.minValue);
        edit->SetLimit(controls::kMaxLimit, c.maxValue);
        edit->SetPrecision(c.precision);
        QString keys = QString::fromLatin1(c.typed);
        // A "," in a row stands for the thousands separator of the run. Left as it is, it would be
        // the decimal separator in the Italian run, so it is parked as a character no row uses
        // until the points are replaced.
        keys.replace(u',', QChar(u'\x01'));
        keys = local(keys);
        keys.replace(QChar(u'\x01'), format().thousandSeparator);
        typeKeys(keys);
        EXPECT_EQ(edit->text(), local(QString::fromLatin1(c.shown)));
    }
}

TEST_P(LabeledEdit, EnterReachesTheOwnerAndMovesAlongTheTabOrder) {
    QString seen;
    edit->OnKeyPress = [&](QWidget&, QChar& key) { seen += key; };
    typeKeys(QStringLiteral("7\r"));
    // Enter reaches the owner along with the digit, unlike in TNumericEditEx, which keeps it to
    // itself.
    EXPECT_EQ(seen, QStringLiteral("7\r"));
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(edit->GetDouble(), 7);
    int seenKey = -1;
    edit->OnKeyDown = [&](QWidget&, int& key, Qt::KeyboardModifiers) { seenKey = key; };
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_Up);
    // The owner is still called for the key, but with 0 in place of its code.
    EXPECT_EQ(seenKey, 0) << "Up is consumed";
}

TEST_P(LabeledEdit, LimitsApplyWithoutSnapping) {
    edit->SetLimit(controls::kMaxLimit, 10);
    edit->SetLimit(controls::kMinLimit, 1);
    edit->SetPrecision(0.5);
    // 12.3 is above the maximum and gives 10; the -4 below is under the minimum and gives 1.
    // Values set by code are limited just as typed ones are.
    edit->SetDouble(12.3);
    EXPECT_EQ(edit->text(), u"10");
    edit->SetInt(-4);
    EXPECT_EQ(edit->text(), u"1");
    // A crossing limit is refused, and so is an index that names no limit.
    edit->SetLimit(controls::kMinLimit, 11);
    // An index that is not one of the two limits changes nothing, and reading it gives 0.
    edit->SetLimit(3, 5);
    EXPECT_EQ(edit->GetLimit(controls::kMinLimit), 1);
    EXPECT_EQ(edit->GetLimit(controls::kMaxLimit), 10);
    EXPECT_EQ(edit->GetLimit(3), 0);
    TZulLabeledEdit fresh(&host);
    fresh.SetLimit(controls::kMaxLimit, 10);
    // setText does not pass the key filter, so the minus gets in. Reading the value limits it to
    // the minimum, which is still 0.
    fresh.setText(QStringLiteral("-5"));
    EXPECT_EQ(fresh.GetDouble(), 0);
}

TEST_P(LabeledEdit, GetIntAnswersTheNumberItReadWhateverItRewrites) {
    struct Case {
        double minValue, maxValue, precision;
        const char* text;
        int result;
        const char* shown;
    };
    // The result is the number as read, before the text is changed. 17 in 1 to 10 answers 17 and
    // shows 10, while with a minimum of 0 the text stays. At step 5, 17 / 5 = 3.4 goes to 3 steps
    // and shows 15; at step 2, -7 / 2 = -3.5 goes up to -3 steps and shows -6.
    const Case cases[] = {
        {0, 10, 0, "17", 17, "17"}, {1, 10, 0, "17", 17, "10"}, {1, 10, 0, "-3", -3, "1"},
        {0, 0, 5, "17", 17, "15"},  {0, 0, 0, "x", 0, "x"},     {0, 0, 2, "-7", -7, "-6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reading may rewrite the text, so each row gets a field of its own.
        TZulLabeledEdit field(&host);
        field.SetLimit(controls::kMaxLimit, c.maxValue);
        field.SetLimit(controls::kMinLimit, c.minValue);
        field.SetPrecision(c.precision);
        field.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(field.GetInt(), c.result);
        EXPECT_EQ(field.text(), QString::fromLatin1(c.shown));
    }
}

TEST_P(LabeledEdit, AHugePastedNumberLeavesTheStoredValue) {
    edit->SetPrecision(0.1);
    edit->SetDouble(2.5);
    // Without validation leaving the field keeps what Enter made of the text.
    edit->SetValidation(false);
    edit->setFocus(Qt::OtherFocusReason);
    edit->setText(QStringLiteral("1e308"));
    // Even before Enter the pending text does not count as a number: 1e308 / 0.1 overflows, and
    // the stored 2.5 is the answer.
    EXPECT_EQ(edit->GetDouble(), 2.5);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), local(QStringLiteral("2.5")));
    EXPECT_EQ(edit->GetDouble(), 2.5);
    edit->SetDouble(std::numeric_limits<double>::infinity());
    EXPECT_EQ(edit->text(), local(QStringLiteral("2.5")));
}

TEST_P(LabeledEdit, HoverPicksTheFirstMatchingZone) {
    using controls::raCorner;
    using controls::raHorizontal;
    using controls::raMove;
    using controls::raVertical;
    struct Case {
        controls::TResizingMode mode;
        QPoint at;
        Qt::CursorShape cursor;
    };
    const controls::TResizingMode all = raCorner | raHorizontal | raVertical | raMove;
    // The field is 100 by 24 with a border of 8, so (50, 12) is clear of every edge and (2, 2)
    // lies in a corner. Corners come first, then the sides, then moving. With corners off, (2, 2)
    // counts as the left side, and with the vertical sides off, (50, 2) falls through to moving.
    // Where nothing matches, the text cursor stays.
    const Case cases[] = {
        {all, QPoint(2, 2), Qt::IBeamCursor},
        {all, QPoint(2, 12), Qt::SizeHorCursor},
        {all, QPoint(97, 12), Qt::SizeHorCursor},
        {all, QPoint(50, 2), Qt::SizeVerCursor},
        {all, QPoint(50, 21), Qt::SizeVerCursor},
        {all, QPoint(50, 12), Qt::SizeAllCursor},
        {raHorizontal | raMove, QPoint(2, 2), Qt::SizeHorCursor},
        {raHorizontal | raMove, QPoint(50, 2), Qt::SizeAllCursor},
        {controls::TResizingMode(raHorizontal), QPoint(50, 12), Qt::IBeamCursor},
        {raVertical | raMove, QPoint(2, 12), Qt::SizeAllCursor},
    };
    // The field starts locked and would not react to the pointer.
    edit->SetLockControl(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " at " << c.at.x() << "," << c.at.y());
        edit->SetResizingMode(c.mode);
        hover(c.at);
        EXPECT_EQ(edit->cursor().shape(), c.cursor);
    }
}

TEST_P(LabeledEdit, DragsMoveOnAGridOfTenAndEdgesResizeFreely) {
    struct Step {
        QPoint hoverAt, pressAt, moveTo;
        QRect after;
    };
    // Each row starts from the rectangle the one before left. First 100 + 23 = 123 becomes 120 and
    // 60 + 7 = 67 becomes 60. On the right edge 110 - 97 = 13 is added in full, without the grid.
    // On the left edge 9 - 2 = 7 moves the origin to 7 and takes 7 off the width, so the right
    // side stays at 113.
    const Step steps[] = {
        // The middle: moves by (23, 7), rounded down to tens.
        {QPoint(50, 12), QPoint(50, 12), QPoint(73, 19), QRect(120, 60, 100, 24)},
        // Far up and left: never below 0.
        {QPoint(50, 12), QPoint(50, 12), QPoint(-400, -400), QRect(0, 0, 100, 24)},
        // The right edge grows by the pointer's way.
        {QPoint(97, 12), QPoint(97, 12), QPoint(110, 12), QRect(0, 0, 113, 24)},
        // The left edge moves the origin and keeps the right edge.
        {QPoint(2, 12), QPoint(2, 12), QPoint(9, 12), QRect(7, 0, 106, 24)},
    };
    // A second field that is never unlocked gets the same kind of drag, 40 across and 28 down from
    // its middle, and must not move.
    TZulLabeledEdit locked(&host);
    locked.setBounds(100, 60, 100, 24);
    QMouseEvent lockedPress(QEvent::MouseButtonPress, QPointF(50, 12), QPointF(50, 12),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&locked, &lockedPress);
    QMouseEvent lockedMove(QEvent::MouseMove, QPointF(90, 40), QPointF(90, 40), Qt::NoButton,
                           Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&locked, &lockedMove);
    EXPECT_EQ(locked.geometry(), QRect(100, 60, 100, 24)) << "locked after construction";

    edit->SetLockControl(false);
    for (const Step& s : steps) {
        // The pointer comes to its zone before it presses, as a real one would. All points are
        // relative to the field where it stands at that moment.
        hover(s.hoverAt);
        press(s.pressAt);
        mouse(QEvent::MouseMove, s.moveTo);
        release(s.moveTo);
        EXPECT_EQ(edit->geometry(), s.after);
    }
}

TEST_P(LabeledEdit, AnyReleaseGivesTheFieldItsOwnCursorBack) {
    edit->setCursor(Qt::CrossCursor);
    // No press came before, and the field is still locked. The release nevertheless sets the text
    // cursor, and not the cross set just above.
    release(QPoint(50, 12));
    EXPECT_EQ(edit->cursor().shape(), Qt::IBeamCursor);
}

TEST_P(LabeledEdit, IgnoresABorderNoNarrowerThanTheField) {
    // The height of 40 is the smaller side and decides: 50 is refused although the width is 100,
    // and 39 is the largest whole number accepted. A refused border leaves the old 8.
    edit->setBounds(100, 60, 100, 40);
    edit->SetResizingDistance(50);
    EXPECT_EQ(edit->ResizingBorder(), 8);
    edit->SetResizingDistance(-1);
    EXPECT_EQ(edit->ResizingBorder(), 8);
    edit->SetResizingDistance(39);
    EXPECT_EQ(edit->ResizingBorder(), 39);
}

TEST_P(LabeledEdit, CarriesItsCaptionOnEachSide) {
    struct Case {
        // The expected place depends on the label's size, which the font decides at run time, so
        // each row holds functions of the width and height. The 3 in them is the gap between label
        // and field.
        controls::TLabelPosition position;
        int (*left)(int w);
        int (*top)(int h);
    };
    const Case cases[] = {
        {controls::lpAbove, [](int) { return 100; }, [](int h) { return 60 - h - 3; }},
        {controls::lpBelow, [](int) { return 100; }, [](int) { return 60 + 24 + 3; }},
        {controls::lpLeft, [](int w) { return 100 - w - 3; },
         [](int h) { return 60 + (24 - h) / 2; }},
        {controls::lpRight, [](int) { return 100 + 100 + 3; },
         [](int h) { return 60 + (24 - h) / 2; }},
    };
    edit->EditLabel()->SetCaption(QStringLiteral("Offset"));
    ASSERT_EQ(edit->LabelPosition(), controls::lpAbove);
    // Taken once, since moving the label to another side does not change its caption or size.
    const QSize size = edit->EditLabel()->size();
    for (const Case& c : cases) {
        edit->SetLabelPosition(c.position);
        EXPECT_EQ(edit->EditLabel()->pos(), QPoint(c.left(size.width()), c.top(size.height())))
            << c.position;
    }
    edit->setBounds(120, 80, 100, 24);
    // The last row left the label on the right, so it follows the field to 120 + 100 + 3 = 223.
    EXPECT_EQ(edit->EditLabel()->pos(), QPoint(223, 80 + (24 - size.height()) / 2));
    edit->setVisible(false);
    EXPECT_FALSE(edit->EditLabel()->isVisible());
    edit->setVisible(true);
    edit->setEnabled(false);
    // Disabling greys the label but does not hide it. Hiding the field above did hide it.
    EXPECT_TRUE(edit->EditLabel()->isVisible());
    EXPECT_FALSE(edit->EditLabel()->isEnabled());
}

// A field is named after it is built. Its caption takes the name while it is empty or still the
// old name, whatever the case, and stands left of the field at the spacing, however wide.
TEST_P(LabeledEdit, TheCaptionFollowsTheNameUntilSetByHand) {
    const struct {
        const char* handCaption;  // set before the renaming; none leaves the caption as it is
        const char* name;
        const char* caption;
    } steps[] = {
        {nullptr, "EditSoglia", "EditSoglia"},
        {"editsoglia", "EditRitardoAccensione", "EditRitardoAccensione"},
        {"Ritardo", "EditAnticipo", "Ritardo"},
    };
    // On the left a longer caption has to push the label further left, so this side shows whether
    // it is placed again after each change.
    edit->SetLabelPosition(controls::lpLeft);
    ASSERT_TRUE(edit->EditLabel()->Caption().isEmpty());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.handCaption)
            edit->EditLabel()->SetCaption(QString::fromLatin1(step.handCaption));
        edit->setObjectName(QString::fromLatin1(step.name));
        EXPECT_EQ(edit->EditLabel()->Caption(), QString::fromLatin1(step.caption));
        // QRect::right() is the last column inside the rectangle, hence the 1 before the spacing
        // is added.
        EXPECT_EQ(edit->EditLabel()->geometry().right() + 1 + edit->LabelSpacing(), edit->x());
    }
}

// Each test above runs twice, and separatorName labels the two runs.
INSTANTIATE_TEST_SUITE_P(Separators, LabeledEdit,
                         testing::Values(entry_fixtures::kPoint, entry_fixtures::kItalian),
                         entry_fixtures::separatorName);

}  // namespace
