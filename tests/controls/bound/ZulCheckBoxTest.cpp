/*
 * Checks how a check box turns a number's value into a tick and a user's click into a write to a
 * simulated module. Each binding test makes a one-byte number with byteNumber(), ties it to the
 * box with bind(), acts on the box, then compares the logged writes, the tick and the module's
 * cell. Values travel both ways: a shown or delivered value sets the tick without a write, while a
 * click or SetChecked() writes and the tick then follows the module. The condition, its value and
 * the checked value together decide both directions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "controls/bound/ZulCheckBox.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/support/NumberOnModule.h"

namespace {

using controls::TCheckCondition;
using controls::TZulCheckBox;
using protozul::Direction;

class CheckBoxTest : public NumberOnModule {
protected:
    // The ampersand in the caption gives the box its Alt+P mnemonic. The line edit is a second
    // place for the focus, and the host is made the active window because Qt gives a widget the
    // keyboard focus only inside an active window.
    CheckBoxTest() : host(QSize(400, 200)) {
        box = new TZulCheckBox(&host);
        box->setObjectName(QStringLiteral("box"));
        box->setText(QStringLiteral("&Pump"));
        box->setBounds(20, 20, 120, 20);
        other = new QLineEdit(&host);
        other->setGeometry(20, 60, 100, 24);
        host.show();
        QApplication::setActiveWindow(&host);
    }

    // A 1-byte number holding `value`, limits 0 to 8 unless `limits` is false.
    std::unique_ptr<TZulNumber> byteNumber(int value, bool limits = true) {
        // The cell is filled before the number is made ready, so the module already holds the
        // starting value when the number first turns to it.
        module().setCell(test_module::kByte, 0, value);
        auto n = number(test_module::kByte);
        if (limits) {
            n->SetValueMin(0);
            n->SetValueMax(8);
        }
        ready(*n);
        return n;
    }

    void bind(TZulNumber& n, TCheckCondition condition, double conditionValue,
              double checkedValue) {
        box->SetNumber(&n);
        box->SetCheckedValue(checkedValue);
        box->SetCheckCondition(condition);
        box->SetConditionValue(conditionValue);
        // The log is cleared last, so a test sees just the transfers its own actions cause, not
        // those of the binding.
        library.log().clear();
    }

    void click() { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 10)); }

    painting_fixtures::Host host;
    TZulCheckBox* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(CheckBoxTest, TicksWhenTheValueMeetsTheCondition) {
    using namespace controls;
    struct Case {
        TCheckCondition condition;
        double conditionValue, checkedValue, value;
        bool checked;
    };
    // For a masked bit the condition value is the mask, and the tick needs value & mask to equal
    // the checked value. With mask 24 and checked value 8, 24 gives 24 and stays unticked, while 8
    // gives 8 and ticks. The fraction is cut off first: 15.9 counts as 15, which has bit 8, where
    // rounding to 16 would lose it. A checked value of 0 ticks when the bit is clear, as in 5 & 8
    // = 0.
    const Case cases[] = {
        {ccEqualTo, 1, 1, 1, true},        {ccEqualTo, 1, 1, 0, false},
        {ccNotEqualTo, 0, 1, 3, true},     {ccNotEqualTo, 0, 1, 0, false},
        {ccMinorOf, 10, 1, 9.99, true},    {ccMinorOf, 10, 1, 10, false},
        {ccGreaterOf, 10, 1, 10.01, true}, {ccGreaterOf, 10, 1, 10, false},
        {ccMaskedBit, 8, 8, 13, true},     {ccMaskedBit, 8, 8, 5, false},
        {ccMaskedBit, 24, 8, 24, false},   {ccMaskedBit, 24, 8, 8, true},
        {ccMaskedBit, 8, 8, 15.9, true},   {ccMaskedBit, 8, 0, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "condition " << c.condition << " of " << c.conditionValue
                                        << ", value " << c.value);
        box->SetCheckedValue(c.checkedValue);
        box->SetCheckCondition(c.condition);
        box->SetConditionValue(c.conditionValue);
        box->SetupCheckedState(c.value);
        EXPECT_EQ(box->Checked(), c.checked);
    }
    EXPECT_TRUE(transfers().empty()) << "showing a value writes nothing";
}

TEST_F(CheckBoxTest, AClickWritesTheChoiceAndTheNoticeShowsIt) {
    using namespace controls;
    struct Case {
        const char* what;
        TCheckCondition condition;
        double conditionValue, checkedValue;
        int before;
        bool stale;  // the click reads the module afresh
        bool markAfter;
        std::vector<std::int32_t> written;
    };
    // A masked write replaces the bits under the mask and keeps the rest: 5 becomes 13 with bit 8
    // set, and 13 becomes 5 with it cleared. With mask 24 and checked value 8, a 16 loses its bit
    // 16 and becomes 8. The other conditions write the checked value when ticking, and the
    // clearing case writes 0.
    const Case cases[] = {
        {"bit 8 set over 5", ccMaskedBit, 8, 8, 5, false, true, {13}},
        {"bit 8 cleared over 13", ccMaskedBit, 8, 8, 13, false, false, {5}},
        {"bit 8 set over a stale 5", ccMaskedBit, 8, 8, 5, true, true, {13}},
        {"bit of a wider mask", ccMaskedBit, 24, 8, 16, false, true, {8}},
        {"number ticked with 4", ccNotEqualTo, 0, 4, 0, false, true, {4}},
        {"number cleared", ccNotEqualTo, 0, 4, 4, false, false, {0}},
        {"beyond the limits, unclamped", ccEqualTo, 20, 20, 0, false, true, {20}},
    };
    // The focus starts elsewhere, so a click that pulled it to the box would show below.
    other->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Registers span the whole byte; the other numbers have limits below what is written.
        auto n = byteNumber(c.before, c.condition != ccMaskedBit);
        bind(*n, c.condition, c.conditionValue, c.checkedValue);
        if (c.stale)
            n->Invalidate();
        click();
        EXPECT_EQ(singleWrites(), c.written);
        EXPECT_EQ(box->Checked(), c.markAfter);
        // The value 20 went out past the upper limit of 8, yet the number's limits must be in
        // force again after the click.
        EXPECT_FALSE(n->DisableLimits());
        EXPECT_FALSE(box->hasFocus());
    }
}

TEST_F(CheckBoxTest, AVetoRevertsTheMarkWithoutClickOrWrite) {
    auto n = byteNumber(0);
    bind(*n, controls::ccNotEqualTo, 0, 1);
    std::vector<bool> asked;
    int clicks = 0;
    // Returning true refuses the change. The handler is given the state the click asks for, not
    // the one the box had.
    box->OnBeforeSetData = [&](TZulCheckBox&, bool newState) {
        asked.push_back(newState);
        return true;
    };
    box->OnClick = [&](QWidget&) { ++clicks; };
    click();
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(singleWrites().empty());
}

TEST_F(CheckBoxTest, OnClickFiresBeforeTheWriteAndCodeThatSetsTheMarkWrites) {
    auto n = byteNumber(0);
    bind(*n, controls::ccNotEqualTo, 0, 1);
    std::vector<std::size_t> writesSeenByClick;
    box->OnClick = [&](QWidget&) { writesSeenByClick.push_back(singleWrites().size()); };
    // SetChecked() acts like a click: it fires OnClick and then writes. Qt's own setChecked(),
    // tried further down, changes the mark and does neither.
    box->SetChecked(true);
    EXPECT_EQ(writesSeenByClick, std::vector<std::size_t>{0});
    EXPECT_EQ(singleWrites(), std::vector<std::int32_t>{1});

    // Without this the write made by SetChecked() would still be in the log and spoil the check
    // for none.
    library.log().clear();
    box->SetupCheckedState(0);
    EXPECT_FALSE(box->Checked());
    box->setChecked(true);
    EXPECT_TRUE(singleWrites().empty()) << "neither showing a value nor Qt's setter writes";
    EXPECT_EQ(writesSeenByClick.size(), 1u);
}

TEST_F(CheckBoxTest, KeysChangeNothingAndOnlyTabMovesTheFocus) {
    auto n = byteNumber(0);
    bind(*n, controls::ccNotEqualTo, 0, 1);
    std::vector<std::string> events;
    box->OnKeyDown = [&](QWidget&, int&, Qt::KeyboardModifiers) { events.push_back("down"); };
    box->OnKeyUp = [&](QWidget&, int& key, Qt::KeyboardModifiers) {
        events.push_back("up " + std::to_string(key));
    };
    other->setFocus();
    click();
    EXPECT_TRUE(other->hasFocus()) << "a click leaves the focus where it was";
    ASSERT_TRUE(box->Checked());

    // The box was created before the line edit, so Tab from the line edit wraps round to it.
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    library.log().clear();
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(singleWrites().empty());
    // Both keys reach OnKeyUp, but OnKeyDown stays silent, so no "down" entry appears. Space would
    // toggle a plain Qt check box.
    EXPECT_EQ(events, (std::vector<std::string>{"up " + std::to_string(Qt::Key_Space),
                                                "up " + std::to_string(Qt::Key_Minus)}));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus());
}

TEST_F(CheckBoxTest, ADoubleClickTogglesAndWritesTwice) {
    auto n = byteNumber(0);
    bind(*n, controls::ccNotEqualTo, 0, 1);
    // The system's sequence: the second press arrives as the double-click itself.
    const QPoint inside(6, 10);
    QTest::mousePress(box, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(box, Qt::LeftButton, {}, inside);
    QTest::mouseDClick(box, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(box, Qt::LeftButton, {}, inside);
    // The second press counts as a click of its own: the first writes 1 and the second, finding
    // the box ticked, writes 0.
    EXPECT_EQ(singleWrites(), (std::vector<std::int32_t>{1, 0}));
    EXPECT_FALSE(box->Checked());
}

TEST_F(CheckBoxTest, TheMnemonicTogglesLikeAPress) {
    auto n = byteNumber(0);
    bind(*n, controls::ccNotEqualTo, 0, 1);
    // The key goes to the host, not to the box, so the toggle can come only through the mnemonic.
    QTest::keyClick(&host, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(singleWrites(), std::vector<std::int32_t>{1});
}

TEST_F(CheckBoxTest, ARefusedWriteShowsTheModulesStateAgain) {
    using namespace controls;
    struct Case {
        const char* what;
        TCheckCondition condition;
        double conditionValue, checkedValue;
        Direction failing;
    };
    const Case cases[] = {
        {"write of a choice", ccNotEqualTo, 0, 1, Direction::Write},
        {"write of a masked bit", ccMaskedBit, 8, 8, Direction::Write},
        {"read before a masked bit", ccMaskedBit, 8, 8, Direction::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = byteNumber(5);
        bind(*n, c.condition, c.conditionValue, c.checkedValue);
        // An invalidated number makes the click read the module before it can merge the bit. When
        // that read fails there is no base to merge into, so nothing may be written.
        if (c.failing == Direction::Read)
            n->Invalidate();
        // A value of 5 starts ticked under "not equal to 0" and unticked for bit 8, so the
        // expected state is taken from the box.
        const bool before = box->Checked();
        int clicks = 0;
        box->OnClick = [&](QWidget&) { ++clicks; };
        module().faults().failCode(test_module::kByte, c.failing, 1);
        click();
        // OnClick comes before the write, so it has fired even though the transfer is refused.
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(box->Checked(), before);
        module().faults().clear();
        EXPECT_EQ(module().cell(test_module::kByte, 0), std::optional<std::int32_t>(5));
        if (c.failing == Direction::Read) {
            EXPECT_TRUE(singleWrites().empty());
        }
    }
}

TEST_F(CheckBoxTest, ADeliveredRawValueNeedsFourBytes) {
    auto n = byteNumber(0);
    bind(*n, controls::ccNotEqualTo, 0, 1);
    ASSERT_FALSE(box->Checked());
    // The low byte comes first, so the four bytes read as 3, which is not 0 and ticks the box.
    const std::uint8_t raw[] = {3, 0, 0, 0};
    box->dataAvailable(std::span(raw, 3));
    EXPECT_FALSE(box->Checked());
    box->dataAvailable(std::span(raw, 4));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(n->Raw(), 3);
    EXPECT_TRUE(transfers().empty());
}

}  // namespace
