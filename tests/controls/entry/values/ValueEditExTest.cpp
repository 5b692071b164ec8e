/*
 * Follows a value through a field bound to a number on the simulated module, in both directions.
 * Keys pass a filter before they reach the text, Return or leaving the field sends the text
 * through the number to the module, and the number's notices bring values back into the text. The
 * tests clear the module's log just before the step they examine and then count the transfers it
 * caused, with faults injected where a read or write has to fail. The rest covers focus movement,
 * undefined data, unit conversion, the limits hint, layout and lifetime.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "device/link/TDataRefresher.h"
#include "device/link/protocol/ProtocolInstance.h"
#include "device/values/TVirtualZulNumber.h"
#include "tests/controls/entry/values/ValueEditFixture.h"
#include "tests/support/ManualTimer.h"

namespace {

using controls::TValueEditEx;
using protozul::Direction;
using protozul::Operation;
using value_edit_fixtures::ValueEditTest;

using ValueEdit = ValueEditTest;

int reads(const std::vector<protozul::Call>& calls) {
    int count = 0;
    for (const protozul::Call& call : calls)
        count += call.operation == Operation::ReadSingle;
    return count;
}

TEST_P(ValueEdit, StartsAsAnUnboundZeroOfTheFieldsSize) {
    TValueEditEx fresh(&host);
    EXPECT_EQ(fresh.text(), u"0");
    EXPECT_EQ(fresh.width(), 96);
    EXPECT_EQ(fresh.height(), 24);
    EXPECT_TRUE(fresh.alignment() & Qt::AlignRight);
    EXPECT_FALSE(fresh.AutoSize());
    EXPECT_TRUE(fresh.Validation());
    EXPECT_TRUE(fresh.ArrowMoveFocus());
    EXPECT_EQ(fresh.DataNotDefinedAspect(), controls::ddNone);
    EXPECT_EQ(fresh.Value(), nullptr);
    ASSERT_NE(fresh.EditLabel(), nullptr);
    ASSERT_NE(fresh.Resizer(), nullptr);
}

// Binding neither reads the module nor changes the text. The number's first GetDouble reads the
// cell, which holds 3, and the notice it sends fills the field, which is why later tests call
// GetDouble soon after SetValue.
TEST_P(ValueEdit, BindingWaitsForTheNumbersNotice) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    EXPECT_EQ(edit->text(), u"0");
    EXPECT_TRUE(transfers().empty());
    n->GetDouble();
    EXPECT_EQ(edit->text(), u"3");
}

TEST_P(ValueEdit, TheKeyFilterDecidesWhatReachesTheText) {
    enum Bound { none, byte, tenths, whole, fine, signedRange, zeroRange };
    struct Case {
        Bound bound;
        const char* text;
        int selectionStart, selectionLength;
        int key;  // a character, or a Qt key with `modifiers`
        Qt::KeyboardModifiers modifiers;
        const char* after;
    };
    const char dec = GetParam().decimalSeparator.toLatin1();
    const char thousands = GetParam().thousandSeparator.toLatin1();
    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    // Texts are written with a point, and local() puts in the separator under test. A separator
    // needs a suitable step, equal limits or no number: 0.1 admits it, 1 and 0.000001 do not.
    // "1.5" refuses a second one, but with ".5" selected the old one is replaced and "1." results.
    // The thousands separator is entered as the decimal one. A minus needs the caret at the start
    // and either a minimum below zero, equal limits or no number.
    const Case cases[] = {
        {byte, "12", 2, 0, '5', plain, "125"},
        {byte, "12", 2, 0, 'a', plain, "12"},
        {tenths, "12", 2, 0, dec, plain, "12."},
        {tenths, "12", 2, 0, thousands, plain, "12."},
        {tenths, "1.5", 3, 0, dec, plain, "1.5"},
        {tenths, "1.5", 1, 2, dec, plain, "1."},
        {whole, "12", 2, 0, dec, plain, "12"},
        {zeroRange, "12", 2, 0, dec, plain, "12."},
        {fine, "12", 2, 0, dec, plain, "12"},
        {signedRange, "12", 0, 0, '-', plain, "-12"},
        {signedRange, "12", 1, 0, '-', plain, "12"},
        {signedRange, "-12", 0, 0, '-', plain, "-12"},
        {signedRange, "-12", 0, 1, '-', plain, "-12"},
        {byte, "12", 0, 0, '-', plain, "12"},
        {zeroRange, "12", 0, 0, '-', plain, "-12"},
        {none, "12", 0, 0, '-', plain, "-12"},
        {none, "12", 1, 0, '-', plain, "12"},
        {none, "12", 2, 0, thousands, plain, "12."},
        {none, "1.2", 3, 0, dec, plain, "1.2"},
        {byte, "12", 2, 0, Qt::Key_V, Qt::ControlModifier, "12"},
        {byte, "12", 0, 2, Qt::Key_C, Qt::ControlModifier, "12"},
        {byte, "12", 0, 0, Qt::Key_Delete, plain, "2"},
        {byte, "12", 2, 0, Qt::Key_Backspace, plain, "1"},
    };
    auto numberFor = [&](Bound bound) -> std::unique_ptr<TZulNumber> {
        if (bound == none)
            return nullptr;
        auto n = number(test_module::kByte);
        const double precision = bound == tenths      ? 0.1
                                 : bound == fine      ? 0.000001
                                 : bound == zeroRange ? 0
                                                      : 1;
        n->SetPrecision(precision);
        n->SetValueMin(bound == signedRange ? -5 : 0);
        n->SetValueMax(bound == zeroRange ? 0 : bound == signedRange ? 5 : 8);
        ready(*n);
        return n;
    };
    // Ctrl+V is refused in the table; with 99 on the clipboard a paste would show up as 1299.
    QApplication::clipboard()->setText(QStringLiteral("99"));
    enterField();
    for (const Case& c : cases) {
        auto n = numberFor(c.bound);
        edit->SetValue(n.get());
        edit->setText(local(QString::fromLatin1(c.text)));
        edit->setSelection(c.selectionStart, c.selectionLength);
        if (c.selectionLength == 0)
            edit->setCursorPosition(c.selectionStart);
        // Plain characters go in as char. Delete and Backspace have Qt key codes above 0x7F, and
        // Ctrl+V carries a modifier, so both kinds take the other call.
        if (c.key < 0x80 && c.modifiers == plain)
            QTest::keyClick(edit, char(c.key));
        else
            QTest::keyClick(edit, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(edit->text(), local(QString::fromLatin1(c.after)))
            << c.bound << " " << c.text << " + " << c.key;
        // The number dies at the end of this pass while the field lives on, so it is unbound
        // first.
        edit->SetValue(nullptr);
    }
}

TEST_P(ValueEdit, OnlyPassingCharactersReachOnKeyPress) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    QString seen;
    edit->OnKeyPress = [&](QWidget&, QChar& key) { seen += key; };
    enterField();
    edit->setText(QString());
    // The x is no part of a number and the minus is refused because the minimum is 0, so the
    // handler sees neither.
    type(QStringLiteral("1x-2"));
    EXPECT_EQ(seen, u"12");
}

// Holds what OnAfterSetData reports. For 12 typed against a maximum of 8 that is 12, 12, 8 and
// true: the entry, the entry after unit conversion, and what the number holds afterwards.
struct AfterSet {
    double userValue = 0, converted = 0, written = 0;
    bool result = false;
};

TEST_P(ValueEdit, EnterCommitsThroughTheNumber) {
    enum Kind { byte, tenths, readOnly, aborting, failing, none };
    struct Case {
        Kind kind;
        const char* typed;
        std::vector<std::int32_t> written;
        const char* after;
        bool beeped;
        bool movedOn;
        AfterSet reported;
        int reads;
    };
    // An entry above the maximum is cut to 8 and counts as a success, without a beep. Tenths send
    // 2.5 as raw 25. Text that is no number, a read-only number and an aborted write send nothing;
    // the text returns to 3 and a beep sounds. A failed write did go out to the module, so one
    // read fetches the value back. Without a number the typed 5 stays, but the entry still fails.
    const std::vector<Case> cases = {
        {byte, "5", {5}, "5", false, true, {5, 5, 5, true}, 0},
        {byte, "12", {8}, "8", false, true, {12, 12, 8, true}, 0},
        {tenths, "2.5", {25}, "2.5", false, true, {2.5, 2.5, 2.5, true}, 0},
        {byte, "", {}, "3", true, false, {0, 0, 3, false}, 0},
        {byte, "-", {}, "3", true, false, {0, 0, 3, false}, 0},
        {byte, ".", {}, "3", true, false, {0, 0, 3, false}, 0},
        {readOnly, "5", {}, "3", true, false, {5, 5, 3, false}, 0},
        {aborting, "5", {}, "3", true, false, {5, 5, 3, false}, 0},
        {failing, "5", {5}, "3", true, false, {5, 5, 3, false}, 1},
        {none, "5", {}, "5", true, false, {0, 0, 0, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto n = c.kind == tenths ? tenthsNumber() : byteNumber();
        if (c.kind == tenths)
            module().setCell(test_module::kSignedWord, 0, 0);
        n->SetReadOnly(c.kind == readOnly);
        if (c.kind == aborting)
            n->BeforeSetData = [](QObject*, double&, double, int, int, bool& abort) {
                abort = true;
            };
        if (c.kind != none) {
            edit->SetValue(n.get());
            n->GetDouble();
        }
        if (c.kind == failing)
            module().faults().failCode(test_module::kByte, Direction::Write, 1);
        // Optional, so that a handler that was not called is told apart from one called with
        // zeros.
        std::optional<AfterSet> reported;
        edit->OnAfterSetData = [&](TValueEditEx& sender, double user, double converted,
                                   double written, bool result) {
            EXPECT_EQ(&sender, edit);
            reported = AfterSet{user, converted, written, result};
        };
        enterField();
        library.log().clear();
        beeps.clear();
        edit->setText(local(QString::fromLatin1(c.typed)));
        QTest::keyClick(edit, Qt::Key_Return);

        EXPECT_EQ(singleWrites(), c.written);
        EXPECT_EQ(reads(transfers()), c.reads);
        EXPECT_EQ(edit->text(), local(QString::fromLatin1(c.after)));
        EXPECT_EQ(beeps.beeps().size(), c.beeped ? 1u : 0u);
        EXPECT_EQ(other->hasFocus(), c.movedOn);
        if (!c.movedOn) {
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
        ASSERT_TRUE(reported);
        EXPECT_DOUBLE_EQ(reported->userValue, c.reported.userValue);
        EXPECT_DOUBLE_EQ(reported->converted, c.reported.converted);
        EXPECT_DOUBLE_EQ(reported->written, c.reported.written);
        EXPECT_EQ(reported->result, c.reported.result);
        edit->SetValue(nullptr);
        // The handler captures reported by reference, so it must go before that variable does.
        edit->OnAfterSetData = nullptr;
    }
}

TEST_P(ValueEdit, AnErrorThrownOutOfTheWriteFailsTheEntry) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    n->GetDouble();
    // The exception must end inside the field, as Qt does not support exceptions passing out of
    // event handlers. The entry is treated like a refused one, with a single stop beep and the
    // focus kept.
    n->BeforeSetData = [](QObject*, double&, double, int, int, bool&) {
        throw std::runtime_error("refused");
    };
    enterField();
    edit->setText(QStringLiteral("5"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), u"3");
    EXPECT_EQ(beeps.beeps(), std::vector<platform::BeepKind>{platform::BeepKind::Stop});
    EXPECT_TRUE(edit->hasFocus());
}

TEST_P(ValueEdit, EnterMovesToTheNextControlOrAlongTheTabOrder) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    auto* far = new QLineEdit(&host);
    far->setGeometry(100, 140, 100, 24);
    far->show();
    // The tab order runs edit, other, far, so the two routes end in different places: an enabled
    // next control gets the focus directly, while a disabled or null one falls back to the
    // neighbour in the tab order.
    QWidget::setTabOrder(edit, other);
    QWidget::setTabOrder(other, far);
    for (const bool nextEnabled : {true, false}) {
        edit->SetNextControl(far);
        far->setEnabled(nextEnabled);
        enterField();
        edit->setText(QStringLiteral("4"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), nextEnabled ? far : other);
    }
    edit->SetNextControl(nullptr);
    enterField();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST_P(ValueEdit, ArrowsMoveTheFocusOnlyWhenAllowed) {
    QWidget::setTabOrder(edit, other);
    edit->SetNextControl(other);
    edit->SetPrevControl(other);
    for (const bool arrows : {true, false}) {
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            edit->SetArrowMoveFocus(arrows);
            enterField();
            QTest::keyClick(edit, key);
            EXPECT_EQ(other->hasFocus(), arrows) << arrows << " " << key;
        }
    }
}

TEST_P(ValueEdit, EscapeRestoresAndSelectsButStays) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    n->GetDouble();
    enterField();
    edit->setText(QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), u"3");
    EXPECT_EQ(edit->selectedText(), u"3");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(singleWrites().empty());
}

TEST_P(ValueEdit, LeavingByMouseWritesOnlyWithoutValidation) {
    // The order of the passes counts: with validation on nothing is written, so the cell still
    // holds 3 for the second pass. With validation off the entry 12 is cut to 8 and written
    // without a beep.
    for (const bool validation : {true, false}) {
        auto n = byteNumber();
        edit->SetValue(n.get());
        n->GetDouble();
        edit->SetValidation(validation);
        enterField();
        library.log().clear();
        edit->setText(QStringLiteral("12"));
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(singleWrites(),
                  validation ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{8});
        EXPECT_EQ(edit->text(), validation ? u"3" : u"8");
        EXPECT_TRUE(beeps.beeps().empty());
        edit->SetValue(nullptr);
    }
}

TEST_P(ValueEdit, ARefusedWriteOnExitShowsTheModulesValue) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    n->GetDouble();
    edit->SetValidation(false);
    QWidget::setTabOrder(edit, other);
    enterField();
    // The write on leaving fails, the field shows 3 again, and the focus moves on: unlike Return,
    // an exit is not held back and does not beep.
    module().faults().failCode(test_module::kByte, Direction::Write, 1);
    edit->setText(QStringLiteral("5"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), u"3");
    EXPECT_TRUE(beeps.beeps().empty());
    EXPECT_TRUE(other->hasFocus());
}

TEST_P(ValueEdit, PopupAndWindowSwitchesNeitherCommitNorDiscard) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    n->GetDouble();
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        for (const bool validation : {true, false}) {
            edit->SetValidation(validation);
            enterField();
            library.log().clear();
            edit->setText(QStringLiteral("6"));
            // Sent straight to the field, so the event carries the chosen reason while the real
            // focus stays where it is. For these two reasons the uncommitted 6 has to survive with
            // validation on or off.
            QFocusEvent out(QEvent::FocusOut, reason);
            QApplication::sendEvent(edit, &out);
            EXPECT_EQ(edit->text(), u"6");
            EXPECT_TRUE(transfers().empty());
        }
    }
}

// A number on no module whose reads answer the status a test sets.
struct StatusNumber {
    // The handler captures this to read status at each reload, so the object must stay where it
    // was built. It is installed before loaded() is called.
    StatusNumber() {
        number.OnReloadFromECU = [this](QObject*, int, int, int& raw, bool& loaded) {
            raw = 9;
            loaded = true;
            return status;
        };
        number.loaded();
    }
    TVirtualZulNumber number{nullptr, 0x40};
    int status = 0;
};

TEST_P(ValueEdit, AnUndefinedDatumHidesTheFieldAndAllItCarriesUntilDefinedAgain) {
    edit->SetUseUnitLabel(true);
    edit->SetSkinStyle(controls::asShape);
    TValueEditEx pictured(&host);
    pictured.SetSkinStyle(controls::asImage);
    for (TValueEditEx* field : {edit, &pictured}) {
        StatusNumber source;
        field->SetValue(&source.number);
        field->SetDataNotDefinedAspect(controls::ddInvisible);
        std::vector<QWidget*> carried{field, field->EditLabel(), field->BackShape(),
                                      field->BackImage(), field->UnitLabel()};
        // Skin objects and unit label can be null on a field that was not asked to use them, so
        // those pointers are taken out before the list is walked.
        std::erase(carried, nullptr);
        source.status = protocol::kStatusNotDefined;
        source.number.Reload();
        for (QWidget* widget : carried)
            EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
        source.status = 0;
        source.number.Reload();
        for (QWidget* widget : carried)
            EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        EXPECT_EQ(field->text(), u"9");
        field->SetValue(nullptr);
    }
}

TEST_P(ValueEdit, AnUndefinedCodeDisablesTheFieldUntilTheAspectIsDropped) {
    auto n = number(test_module::kUndefined);
    ready(*n);
    edit->SetValue(n.get());
    edit->SetDataNotDefinedAspect(controls::ddDisabled);
    n->GetDouble();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(edit->EditLabel()->isEnabled());
    EXPECT_TRUE(edit->isVisible());
    // Dropping the aspect enables field and caption at once, with no new read in between.
    edit->SetDataNotDefinedAspect(controls::ddNone);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(edit->EditLabel()->isEnabled());
}

TEST_P(ValueEdit, ABackgroundDeliveryIsShownWithoutATransfer) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    n->GetDouble();
    library.log().clear();
    // Four bytes with the low one first: 0x2A is 42. The value is above the number's maximum of 8
    // and is still shown, since it is a delivery and not an entry.
    const std::uint8_t full[] = {0x2A, 0, 0, 0};
    edit->dataAvailable(full);
    EXPECT_EQ(edit->text(), u"42");
    EXPECT_EQ(n->Raw(), 0x2A);
    EXPECT_TRUE(transfers().empty());

    // Three bytes are too few and the delivery is ignored: the typed 1 and the raw value stay.
    const std::uint8_t shorter[] = {0x07, 0, 0};
    edit->setText(QStringLiteral("1"));
    edit->dataAvailable(shorter);
    EXPECT_EQ(edit->text(), u"1");
    EXPECT_EQ(n->Raw(), 0x2A);
    EXPECT_TRUE(transfers().empty());
}

TEST_P(ValueEdit, ARefresherPassIsShownWithoutAReadOfTheFieldsOwn) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    n->GetDouble();
    TDataRefresher refresher(nullptr, std::make_unique<ManualTimer>());
    refresher.SetConnection(&connection);
    refresher.SetEnabled(true);
    ASSERT_TRUE(refresher.AddRefresh(edit, 100, test_module::kByte, -1));
    // Changed directly in the module, so the number still holds the old value and the 6 has to
    // arrive through the refresher's transfer.
    module().setCell(test_module::kByte, 0, 6);
    library.log().clear();

    refresher.ReloadAll();

    EXPECT_EQ(edit->text(), u"6");
    EXPECT_EQ(n->Raw(), 6);
    const std::vector<protozul::Call> seen = transfers();
    // Asserted before front() is used, which needs a non-empty list. One transfer means the field
    // took the delivered data and did not read again.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().code, test_module::kByte);
    EXPECT_TRUE(singleWrites().empty());
    library.log().clear();
    // The delivery also updated the number, so GetDouble answers without going to the module.
    EXPECT_EQ(n->GetDouble(), 6);
    EXPECT_TRUE(transfers().empty());
    // The field outlives the refresher, so its registration is removed first.
    refresher.RemoveAll();
}

TEST_P(ValueEdit, InitDataReadsOnceEvenWhenTheReadFails) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    n->GetDouble();
    library.log().clear();
    // The read made by InitData fails with no answer. InitData must report that, not try again,
    // and leave the last value shown.
    module().faults().failCode(test_module::kByte, Direction::Read, 1,
                               {false, protocol::kStatusNoAnswer});
    EXPECT_FALSE(edit->InitData());
    EXPECT_EQ(reads(transfers()), 1);
    EXPECT_EQ(edit->text(), u"3");
}

TEST_P(ValueEdit, ConvertsBetweenTheNumbersUnitAndTheDisplayUnit) {
    auto n = byteNumber();
    // Raised from 8 so that 100 lies inside the limits. In Celsius they are 0 and 200, shown as 32
    // and 200 * 9 / 5 + 32 = 392; the cell's 100 shows as 212.
    n->SetValueMax(200);
    module().setCell(test_module::kByte, 0, 100);
    edit->SetMeasureUnitEnable(true);
    edit->SetMeasureUnitSystem(muCelsius);
    edit->SetMeasureUnitUser(muFahrenheit);
    edit->SetValue(n.get());
    n->GetDouble();
    EXPECT_EQ(edit->text(), u"212");
    EXPECT_EQ(edit->GetLimitsString(), u"[32 - 392]");
    enterField();
    edit->setText(QStringLiteral("212"));
    // The number still holds 100 while the cell is now 0. The entry 212 converts to (212 - 32) * 5
    // / 9 = 100 and is written although it equals the held value.
    module().setCell(test_module::kByte, 0, 0);
    library.log().clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(singleWrites(), std::vector<std::int32_t>{100});
}

TEST_P(ValueEdit, TheLimitsStringUsesTheFloatForm) {
    auto n = tenthsNumber();
    struct Row {
        double minValue, maxValue;
        const char* text;
    };
    for (const Row& row : {Row{0.5, 9.5, "[0.5 - 9.5]"}, Row{-5, 5, "[-5 - 5]"}}) {
        n->SetValueMin(row.minValue);
        n->SetValueMax(row.maxValue);
        edit->SetValue(n.get());
        EXPECT_EQ(edit->GetLimitsString(), local(QString::fromLatin1(row.text)));
    }
    edit->SetValue(nullptr);
    EXPECT_EQ(edit->GetLimitsString(), u"[0 - 0]");
}

class RecordingHint : public controls::LimitsHint {
public:
    void setTitle(const QString& title) override { calls << QStringLiteral("title ") + title; }
    void showOver(const QRect& area) override {
        calls << QStringLiteral("show %1,%2 %3x%4")
                     .arg(area.x())
                     .arg(area.y())
                     .arg(area.width())
                     .arg(area.height());
    }
    void hide() override { calls << QStringLiteral("hide"); }
    QStringList calls;
};

TEST_P(ValueEdit, FocusShowsAndHidesTheLimitsHintWhenAsked) {
    auto n = byteNumber();
    edit->SetValue(n.get());
    // The field took the focus when the window was shown.
    other->setFocus(Qt::MouseFocusReason);
    edit->ShowLimitsOnFocus = true;
    // With no custom hint the limits go into the field's own tooltip, and ShowHint is switched on
    // until the focus leaves.
    enterField();
    EXPECT_TRUE(edit->ShowHint());
    EXPECT_EQ(edit->toolTip(), u"[0 - 8]");
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(edit->ShowHint());

    RecordingHint hint;
    edit->SetCustomHint(&hint);
    enterField();
    other->setFocus(Qt::MouseFocusReason);
    // The hint gets its area in screen coordinates, hence the mapping. The title has to be set
    // before the hint is shown.
    const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(hint.calls,
              QStringList({QStringLiteral("title [0 - 8]"),
                           QStringLiteral("show %1,%2 96x24").arg(origin.x()).arg(origin.y()),
                           QStringLiteral("hide")}));
    // The hint is a local variable and the field outlives it.
    edit->SetCustomHint(nullptr);
}

TEST_P(ValueEdit, EqualLimitsOrNoNumberShowNoHint) {
    RecordingHint hint;
    edit->SetCustomHint(&hint);
    edit->ShowLimits();
    auto n = byteNumber();
    // Equal limits mean there is no range to enforce, so there is nothing to show.
    n->SetValueMax(0);
    edit->SetValue(n.get());
    edit->ShowLimits();
    EXPECT_TRUE(hint.calls.isEmpty());
    edit->SetCustomHint(nullptr);
    edit->ShowLimits();
    EXPECT_FALSE(edit->ShowHint());
}

TEST_P(ValueEdit, TheSkinAndUnitLabelFollowTheFieldsBounds) {
    struct Row {
        controls::TSkinStyle style;
        bool unitLabel;
        int penWidth, leftSpacing;
    };
    const Row rows[] = {
        {controls::asShape, false, 2, 0}, {controls::asShape, true, 2, 0},
        {controls::asShape, true, 3, 5},  {controls::asImage, false, 2, 0},
        {controls::asImage, true, 2, 0},
    };
    for (const Row& row : rows) {
        TValueEditEx field(&host);
        field.SetShapePenWidth(row.penWidth);
        field.SetShapeLeftSpacing(row.leftSpacing);
        field.SetUseUnitLabel(row.unitLabel);
        field.SetSkinStyle(row.style);
        // Bounds are set twice, so the second call has to move objects already laid out for
        // another size.
        field.setBounds(50, 60, 80, 24);
        field.setBounds(70, 90, 120, 30);
        const int p = row.penWidth;
        // Spacing 0 means the pen width is used on the left. For pen 3, spacing 5 and a unit
        // label: left 70 - 5 = 65, top 90 - 3 = 87, width 5 + 120 + unit + 24, height 30 + 6 = 36.
        const int s = row.leftSpacing ? row.leftSpacing : p;
        const int unit = row.unitLabel ? field.UnitLabel()->width() : 0;
        if (row.unitLabel) {
            const QWidget* label = field.UnitLabel();
            EXPECT_EQ(label->pos(), QPoint(70 + 120 + 10, 90 + (30 - label->height()) / 2));
        }
        if (row.style == controls::asShape) {
            const int width = row.unitLabel ? s + 120 + unit + 24 : s + 120 + p;
            EXPECT_EQ(field.BackShape()->geometry(), QRect(70 - s, 90 - p, width, 30 + 2 * p));
        } else {
            const int width = row.unitLabel ? 120 + unit + 24 : 120 + 4;
            EXPECT_EQ(field.BackImage()->geometry(), QRect(68, 88, width, 34));
        }
    }
}

TEST_P(ValueEdit, RefusesTheSkinStylesAboveThePicture) {
    // A refused style leaves the old one in force and does not create the shape either.
    edit->SetSkinStyle(controls::asShapeFixed);
    EXPECT_EQ(edit->SkinStyle(), controls::asNone);
    EXPECT_EQ(edit->BackShape(), nullptr);
}

TEST_P(ValueEdit, HideTakesEverythingTheFieldCarries) {
    edit->SetUseUnitLabel(true);
    edit->SetSkinStyle(controls::asShape);
    // QWidget's hide() and show() call the virtual setVisible, so the carried objects follow these
    // calls too.
    edit->hide();
    for (QWidget* widget :
         std::vector<QWidget*>{edit, edit->EditLabel(), edit->BackShape(), edit->UnitLabel()})
        EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
    edit->show();
    EXPECT_TRUE(edit->UnitLabel()->isVisible());
}

TEST_P(ValueEdit, FieldsComeAndGoWithoutWindowsOfTheirOwn) {
    const qsizetype before = QApplication::topLevelWidgets().size();
    for (int i = 0; i < 3; ++i) {
        auto* field = new TValueEditEx(&host);
        field->SetUseUnitLabel(true);
        field->SetSkinStyle(i % 2 ? controls::asShape : controls::asImage);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
        delete field;
    }
    auto* parent = new QWidget(&host);
    auto number = byteNumber();
    auto* field = new TValueEditEx(parent);
    field->SetValue(number.get());
    field->SetUseUnitLabel(true);
    field->SetSkinStyle(controls::asShape);
    // Deleting the parent takes the field and the objects it put there, while the number lives on.
    // The reload below would reach a dead field if destruction had not unbound it.
    delete parent;
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    number->ForceReload();
}

TEST_P(ValueEdit, AutoSizeFixesTheHeightToTheFont) {
    edit->SetAutoSize(true);
    // The fitted height is the font's height plus 8. While AutoSize is on, a height set from
    // outside gives way to this value.
    const int fitted = edit->fontMetrics().height() + 8;
    EXPECT_EQ(edit->height(), fitted);
    edit->setHeight(40);
    EXPECT_EQ(edit->height(), fitted);
    edit->SetAutoSize(false);
    edit->setHeight(40);
    EXPECT_EQ(edit->height(), 40);
}

// Both settings are needed because the expected texts and typed separators above are built from
// GetParam().
INSTANTIATE_TEST_SUITE_P(Separators, ValueEdit,
                         testing::Values(entry_fixtures::kPoint, entry_fixtures::kItalian),
                         entry_fixtures::separatorName);

}  // namespace
