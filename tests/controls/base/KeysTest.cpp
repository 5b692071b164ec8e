/*
 * Follows a key press through a base control: OnKeyDown, then OnKeyPress with a character, then
 * the widget itself, and OnKeyUp on release. Handlers get the key or character by reference, so
 * they can replace it, or consume it by setting it to zero or the null character. The fixture
 * keeps a focused probe on an active host, which shortcuts and focus need. Other tests watch
 * whether a handled key still travels to a scroll area, a dialog or a window action.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/base/ProbeControl.h"

namespace {

using base_probes::ProbeEdit;
using painting_fixtures::Host;

// A probe whose event() the test can reach past the application's own event filters.
class ReachableProbe : public ProbeEdit {
public:
    using ProbeEdit::event;
    using ProbeEdit::ProbeEdit;
};

class Keys : public testing::Test {
protected:
    void SetUp() override {
        probe = new ReachableProbe(&host);
        probe->setGeometry(10, 10, 200, 24);
        host.show();
        QApplication::setActiveWindow(&host);
        probe->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(probe->hasFocus());
    }

    Host host;
    ReachableProbe* probe = nullptr;
};

struct TypedRow {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Empty when the key must not reach OnKeyPress at all.
    std::optional<char16_t> typed;
    // What the keyboard layout makes of the key, where it is not the key's own letter.
    QString text = {};
};

void PrintTo(const TypedRow& row, std::ostream* out) {
    *out << QKeySequence(row.key).toString().toStdString() << " with modifiers 0x" << std::hex
         << row.modifiers.toInt();
}

class TypedCharacters : public Keys, public testing::WithParamInterface<TypedRow> {};

TEST_P(TypedCharacters, AreTheClassLibrarys) {
    std::vector<int> typed;
    probe->OnKeyPress = [&typed](QWidget&, QChar& key) { typed.push_back(key.unicode()); };

    const TypedRow& row = GetParam();
    // Without a text of its own, the row leaves it to QTest to derive one from the key.
    if (row.text.isEmpty())
        QTest::keyClick(probe, row.key, row.modifiers);
    else
        QTest::sendKeyEvent(QTest::Click, probe, row.key, row.text, row.modifiers);

    // The message reads typed.front() only if the expectation fails, and then the vector is not
    // empty.
    if (GetParam().typed)
        EXPECT_EQ(typed, std::vector<int>{*GetParam().typed});
    else
        EXPECT_TRUE(typed.empty()) << "typed " << int(typed.front());
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// Ctrl with a letter types the letter's place in the alphabet: V is the 22nd, so 0x16. Ctrl also
// turns Return from 0x0D into 0x0A and Backspace from 0x08 into 0x7F. Navigation keys, Delete, F5,
// Alt+A and Ctrl+1 type nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedCharacters,
    testing::Values(
        TypedRow{Qt::Key_A, kNone, u'a'},
        TypedRow{Qt::Key_A, Qt::ShiftModifier, u'A', QStringLiteral("A")},
        TypedRow{Qt::Key_At, Qt::GroupSwitchModifier, u'@', QStringLiteral("@")},
        TypedRow{Qt::Key_5, Qt::KeypadModifier, u'5'}, TypedRow{Qt::Key_Period, kNone, u'.'},
        TypedRow{Qt::Key_Space, kNone, u' '}, TypedRow{Qt::Key_Return, kNone, 0x0D},
        TypedRow{Qt::Key_Enter, kNone, 0x0D}, TypedRow{Qt::Key_Return, kCtrl, 0x0A},
        TypedRow{Qt::Key_Backspace, kNone, 0x08}, TypedRow{Qt::Key_Backspace, kCtrl, 0x7F},
        TypedRow{Qt::Key_Escape, kNone, 0x1B}, TypedRow{Qt::Key_A, kCtrl, 0x01},
        TypedRow{Qt::Key_C, kCtrl, 0x03}, TypedRow{Qt::Key_V, kCtrl, 0x16},
        TypedRow{Qt::Key_Z, kCtrl, 0x1A}, TypedRow{Qt::Key_Delete, kNone, std::nullopt},
        TypedRow{Qt::Key_Left, kNone, std::nullopt}, TypedRow{Qt::Key_Up, kNone, std::nullopt},
        TypedRow{Qt::Key_Home, kNone, std::nullopt}, TypedRow{Qt::Key_End, kNone, std::nullopt},
        TypedRow{Qt::Key_PageDown, kNone, std::nullopt},
        TypedRow{Qt::Key_Insert, kNone, std::nullopt}, TypedRow{Qt::Key_F5, kNone, std::nullopt},
        TypedRow{Qt::Key_A, Qt::AltModifier, std::nullopt},
        TypedRow{Qt::Key_1, kCtrl, std::nullopt}));

// A filtering field drops every control character, as the numeric fields do.
void dropControlCharacters(ProbeEdit& probe) {
    // The null character marks the key as consumed. Ctrl+V arrives as 0x16 and is dropped, while a
    // digit such as '1', 0x31, passes unchanged.
    probe.OnKeyPress = [](QWidget&, QChar& key) {
        if (key.unicode() < 0x20)
            key = QChar();
    };
}

TEST_F(Keys, APasteDroppedAsATypedCharacterInsertsNothingWhileDeleteStillDeletes) {
    QApplication::clipboard()->setText(QStringLiteral("123"));
    dropControlCharacters(*probe);
    probe->setText(QStringLiteral("45"));
    // With the cursor in front, a paste would give "12345" and Delete removes the 4. Delete types
    // no character, so the filter does not see it.
    probe->setCursorPosition(0);

    QTest::keyClick(probe, Qt::Key_V, kCtrl);
    EXPECT_EQ(probe->text(), QStringLiteral("45"));

    QTest::keyClick(probe, Qt::Key_Delete);
    EXPECT_EQ(probe->text(), QStringLiteral("5"));
}

TEST_F(Keys, ACharacterReplacedInKeyPressReachesTheWidgetAsTheNewOne) {
    probe->OnKeyPress = [](QWidget&, QChar& key) {
        if (key == u'.')
            key = u',';
    };
    QTest::keyClicks(probe, QStringLiteral("1.5"));
    EXPECT_EQ(probe->text(), QStringLiteral("1,5"));
}

TEST_F(Keys, AConsumedKeyDownReachesTheEventAsZeroAndNeitherTheWidgetNorKeyPress) {
    class ConsumingProbe : public ProbeEdit {
    public:
        using ProbeEdit::ProbeEdit;
        // The override zeroes the key before it calls the base method, which is what fires
        // OnKeyDown; the handler therefore sees 0 instead of Backspace. Skipping the base call
        // would silence the event.
        void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override {
            if (key == Qt::Key_Backspace)
                key = 0;
            ProbeEdit::KeyDown(key, modifiers);
        }
    };
    auto* consuming = new ConsumingProbe(&host);
    // setText() leaves the cursor at the end, so a Backspace that got through would leave "1".
    consuming->setText(QStringLiteral("12"));
    consuming->setFocus(Qt::OtherFocusReason);
    std::vector<int> seen;
    bool pressed = false;
    consuming->OnKeyDown = [&seen](QWidget&, int& key, Qt::KeyboardModifiers) {
        seen.push_back(key);
    };
    consuming->OnKeyPress = [&pressed](QWidget&, QChar&) { pressed = true; };

    QTest::keyClick(consuming, Qt::Key_Backspace);

    EXPECT_EQ(seen, std::vector<int>{0});
    EXPECT_FALSE(pressed);
    EXPECT_EQ(consuming->text(), QStringLiteral("12"));
}

TEST_F(Keys, AKeyUpFiresOnKeyUp) {
    std::vector<int> released;
    probe->OnKeyUp = [this, &released](QWidget& sender, int& key, Qt::KeyboardModifiers) {
        EXPECT_EQ(&sender, static_cast<QWidget*>(probe));
        released.push_back(key);
    };
    QTest::keyClick(probe, Qt::Key_B);
    EXPECT_EQ(released, std::vector<int>{Qt::Key_B});
}

// Where the key travels when the field has handled it: an enclosing scroll area would scroll.
TEST(KeyTravel, AnUpConsumedInKeyDownLeavesAnEnclosingScrollAreaUnscrolled) {
    // Puts the field in the middle of a tall page, scrolled to 450 so that there is room to move
    // up, and reports whether an Up key changed the scroll position. A single-line edit has no use
    // for Up, so the key goes on to its parents unless it is consumed.
    const auto scrolledAfterUp = [](QLineEdit& field) {
        QScrollArea area;
        area.resize(200, 100);
        auto* content = new QWidget;
        content->resize(180, 1000);
        field.setParent(content);
        field.setGeometry(0, 500, 150, 24);
        area.setWidget(content);
        area.show();
        QApplication::setActiveWindow(&area);
        area.verticalScrollBar()->setValue(450);
        field.setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&field, Qt::Key_Up);
        const bool scrolled = area.verticalScrollBar()->value() != 450;
        // The content belongs to the scroll area, which would otherwise delete the caller's
        // stack-allocated field on leaving the lambda.
        field.setParent(nullptr);
        return scrolled;
    };
    // The control case: a plain edit must let the key scroll the area, or the probe's result below
    // would mean nothing.
    QLineEdit plain;
    ASSERT_TRUE(scrolledAfterUp(plain)) << "the fixture no longer shows a travelling key";

    ProbeEdit probe;
    probe.OnKeyDown = [](QWidget&, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Up)
            key = 0;
    };
    EXPECT_FALSE(scrolledAfterUp(probe));
}

// QDialog rejects itself on an Escape that its child leaves unhandled, so the probe has to accept
// the key. A rejected dialog has result 0 as well, which makes visibility the telling check.
TEST(KeyTravel, EscapeInsideADialogLeavesItOpen) {
    QDialog dialog;
    auto* probe = new ProbeEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(probe);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    probe->setFocus(Qt::OtherFocusReason);

    QTest::keyClick(probe, Qt::Key_Escape);

    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

// The refusal is the control's own: the override goes straight to it, past the application.
TEST_F(Keys, AShortcutOfAnEnabledWindowActionIsRefusedAndOfADisabledOneTaken) {
    QAction connect(QStringLiteral("Connect"), &host);
    connect.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    host.addAction(&connect);
    const auto accepted = [this] {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_C, kCtrl, QStringLiteral("\x03"));
        // Accepted beforehand, so a false result means that the control itself ignored the event.
        // Ignoring lets Qt run the shortcut; accepting claims the key as ordinary input.
        override.accept();
        probe->event(&override);
        return override.isAccepted();
    };

    EXPECT_FALSE(accepted());
    connect.setEnabled(false);
    EXPECT_TRUE(accepted());
}

TEST_F(Keys, ADisabledActionsShortcutReachesTheFieldAsAControlCharacter) {
    QAction connect(QStringLiteral("Connect"), &host);
    connect.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect.setEnabled(false);
    host.addAction(&connect);
    std::vector<int> typed;
    probe->OnKeyPress = [&typed](QWidget&, QChar& key) { typed.push_back(key.unicode()); };

    // Pressed twice, first with the action disabled and then enabled. The first press types 0x03
    // and triggers nothing, the second triggers the action and types nothing, hence one of each at
    // the end.
    QTest::keyClick(probe, Qt::Key_C, kCtrl);
    connect.setEnabled(true);
    int triggered = 0;
    QObject::connect(&connect, &QAction::triggered, [&triggered] { ++triggered; });
    QTest::keyClick(probe, Qt::Key_C, kCtrl);

    EXPECT_EQ(typed, std::vector<int>{0x03});
    EXPECT_EQ(triggered, 1);
}

}  // namespace
