/*
 * Checks when controls report OnEnter and OnExit, which widgets count as focusable, and how the
 * focus walks the tab order. The Focus fixture logs entries and exits of three edits as text,
 * starts with a focused and clears the log, so a test sees just what its own action adds. Real
 * moves must log an exit and then an entry, popups and window switches nothing, and a focus change
 * made in an inactive window is reported once that window is active again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <functional>

#include "controls/base/ControlBase.h"
#include "controls/base/FocusMoves.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/base/ProbeControl.h"

namespace {

using base_probes::ProbeEdit;
using painting_fixtures::Host;

class ProbeCombo : public controls::ControlBase<QComboBox> {
public:
    using ControlBase::ControlBase;
};

// Entry and exit of every control of the host, in one log.
class Focus : public testing::Test {
protected:
    // The edits are named a, b and c in creation order, which is also their tab order. Handlers
    // are attached before the first focus, so the assertion on the log also proves that recording
    // works.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            auto* probe = new ProbeEdit(&host);
            probe->setObjectName(QString(QChar(u'a' + i)));
            probe->setGeometry(10, 10 + 30 * i, 100, 24);
            record(*probe);
            probes[i] = probe;
        }
        host.show();
        QApplication::setActiveWindow(&host);
        a().setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(a().hasFocus());
        ASSERT_EQ(log, QStringList{QStringLiteral("enter a")});
        log.clear();
    }

    void record(controls::ControlCore& control) {
        control.OnEnter = [this](QWidget& sender) { log << "enter " + sender.objectName(); };
        control.OnExit = [this](QWidget& sender) { log << "exit " + sender.objectName(); };
    }

    ProbeEdit& a() { return *probes[0]; }
    ProbeEdit& b() { return *probes[1]; }
    ProbeEdit& c() { return *probes[2]; }

    // Declared before host and so destroyed after it: a handler that fires while the host deletes
    // its children still finds the log alive.
    QStringList log;
    Host host;
    ProbeEdit* probes[3] = {};
};

struct MoveRow {
    const char* name;
    std::function<void(ProbeEdit& from, ProbeEdit& to)> move;
};

// GoogleTest picks this overload for failure messages; a std::function has no readable form of its
// own.
void PrintTo(const MoveRow& row, std::ostream* out) {
    *out << row.name;
}

class FocusMoveByUser : public Focus, public testing::WithParamInterface<MoveRow> {};

TEST_P(FocusMoveByUser, GivesOneExitAndOneEntry) {
    // Shift+Tab goes backwards: from b to a.
    const bool backwards = std::string(GetParam().name) == "Shift+Tab";
    if (backwards) {
        // This preparatory move logs an exit and an entry of its own, which must not be counted
        // with the tested one.
        b().setFocus(Qt::OtherFocusReason);
        log.clear();
    }
    ProbeEdit& from = backwards ? b() : a();
    ProbeEdit& to = backwards ? a() : b();

    GetParam().move(from, to);

    EXPECT_TRUE(to.hasFocus());
    // The order matters as well as the number: Tab from a must give "exit a" before "enter b".
    EXPECT_EQ(log, QStringList({"exit " + from.objectName(), "enter " + to.objectName()}));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FocusMoveByUser,
    testing::Values(MoveRow{"Tab", [](ProbeEdit& from,
                                      ProbeEdit&) { QTest::keyClick(&from, Qt::Key_Tab); }},
                    MoveRow{"Shift+Tab",
                            [](ProbeEdit& from, ProbeEdit&) {
                                // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a
                                // modifier.
                                QTest::keyClick(&from, Qt::Key_Backtab, Qt::ShiftModifier);
                            }},
                    MoveRow{"click",
                            [](ProbeEdit&, ProbeEdit& to) {
                                QTest::mouseClick(&to, Qt::LeftButton, {}, QPoint(5, 5));
                            }},
                    MoveRow{"setFocus", [](ProbeEdit&, ProbeEdit& to) { to.setFocus(); }}));

class PassingFocusReason : public Focus, public testing::WithParamInterface<Qt::FocusReason> {};

// The events are sent straight to the control, so the application's focus widget stays a
// throughout and the reason in the event is what the control has to go by.
TEST_P(PassingFocusReason, GivesNeitherExitNorEntry) {
    QFocusEvent out(QEvent::FocusOut, GetParam());
    QApplication::sendEvent(&a(), &out);
    QFocusEvent in(QEvent::FocusIn, GetParam());
    QApplication::sendEvent(&a(), &in);
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reasons, PassingFocusReason,
                         testing::Values(Qt::PopupFocusReason, Qt::MenuBarFocusReason,
                                         Qt::ActiveWindowFocusReason));

TEST_F(Focus, AContextMenuGivesNeitherExitNorEntry) {
    QMenu menu(&a());
    menu.addAction(QStringLiteral("Copia"));
    menu.popup(a().mapToGlobal(QPoint(5, 5)));
    QApplication::processEvents();
    // Without a menu really on screen, the empty log would prove nothing.
    ASSERT_TRUE(menu.isVisible());
    menu.hide();
    QApplication::processEvents();
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

TEST_F(Focus, AComboPopupGivesNeitherExitNorEntry) {
    auto* combo = new ProbeCombo(&host);
    combo->setObjectName(QStringLiteral("combo"));
    combo->addItems({QStringLiteral("uno"), QStringLiteral("due")});
    combo->setGeometry(200, 10, 100, 24);
    combo->show();
    record(*combo);
    combo->setFocus(Qt::OtherFocusReason);
    // Drops the "exit a" and "enter combo" of the move to the combo.
    log.clear();

    combo->showPopup();
    QApplication::processEvents();
    combo->hidePopup();
    QApplication::processEvents();

    EXPECT_TRUE(combo->hasFocus());
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

TEST_F(Focus, ASecondWindowOpenedAndClosedGivesNeitherExitNorEntry) {
    QWidget second;
    second.show();
    QApplication::setActiveWindow(&second);
    second.close();
    QApplication::setActiveWindow(&host);
    EXPECT_TRUE(a().hasFocus());
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

TEST_F(Focus, AChangeWhileTheWindowIsInactiveGivesExitAndEntryOnReactivation) {
    QWidget second;
    second.show();
    QApplication::setActiveWindow(&second);
    // In an inactive window setFocus() only notes which child gets the focus later, so no focus
    // event arrives yet. The exit of a, held back when its window lost activation, falls due on
    // reactivation and comes before the entry of b.
    b().setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();

    QApplication::setActiveWindow(&host);

    EXPECT_EQ(log, QStringList({QStringLiteral("exit a"), QStringLiteral("enter b")}));
}

TEST_F(Focus, AMoveToAPlainWidgetWhileInactiveGivesTheExitOnReactivation) {
    // A plain QLineEdit has no OnEnter to log, so the exit of a stands alone.
    auto* plain = new QLineEdit(&host);
    plain->show();
    QWidget second;
    second.show();
    QApplication::setActiveWindow(&second);
    plain->setFocus(Qt::OtherFocusReason);

    QApplication::setActiveWindow(&host);

    EXPECT_EQ(log, QStringList{QStringLiteral("exit a")});
}

class LosingFocusAbility : public Focus,
                           public testing::WithParamInterface<void (*)(ProbeEdit&)> {};

// Qt may pass the focus on to the next edit, which would log an entry too. So the test fixes one
// exit of a, in first place, and leaves the rest of the log open.
TEST_P(LosingFocusAbility, GivesTheFocusedControlsExit) {
    GetParam()(a());
    EXPECT_EQ(log.count(QStringLiteral("exit a")), 1);
    EXPECT_EQ(log.value(0), QStringLiteral("exit a"));
}

INSTANTIATE_TEST_SUITE_P(Ways, LosingFocusAbility,
                         testing::Values([](ProbeEdit& probe) { probe.hide(); },
                                         [](ProbeEdit& probe) { probe.setEnabled(false); }));

TEST(CanFocus, IsEnabledAndVisibleWithAllParents) {
    Host host;
    QWidget shownPage(&host);
    QWidget hiddenPage(&host);
    // An explicit hide() outlasts the later host.show(), which shows only children that were not
    // hidden this way. The edit on this page is not hidden itself and fails through its parent
    // alone.
    hiddenPage.hide();
    QWidget disabledPage(&host);
    disabledPage.setEnabled(false);
    QLineEdit plain(&shownPage);
    QLineEdit disabled(&shownPage);
    disabled.setEnabled(false);
    QLineEdit hidden(&shownPage);
    hidden.hide();
    QLineEdit onHiddenPage(&hiddenPage);
    QLineEdit onDisabledPage(&disabledPage);
    host.show();

    const struct {
        const QWidget* widget;
        bool can;
    } rows[] = {{nullptr, false}, {&plain, true},         {&disabled, false},
                {&hidden, false}, {&onHiddenPage, false}, {&onDisabledPage, false}};
    for (const auto& row : rows)
        EXPECT_EQ(controls::CanFocus(row.widget), row.can)
            << (row.widget ? row.widget->objectName().toStdString() : "none");
}

TEST(TabOrderMoves, WrapRoundBothWaysAndSkipADisabledField) {
    Host host;
    QLineEdit first(&host);
    QLineEdit skipped(&host);
    QLineEdit last(&host);
    skipped.setEnabled(false);
    host.show();
    QApplication::setActiveWindow(&host);
    first.setFocus();

    // Each step starts where the one before ended: forward from first passes the disabled field to
    // last, forward again wraps to first, back wraps to last, and back once more returns to first.
    const struct {
        bool forward;
        QWidget* focus;
    } steps[] = {{true, &last}, {true, &first}, {false, &last}, {false, &first}};
    for (const auto& step : steps) {
        controls::MoveFocusInTabOrder(step.forward);
        EXPECT_EQ(QApplication::focusWidget(), step.focus) << (step.forward ? "forward" : "back");
    }
}

TEST(TabOrderMoves, DoNothingWithoutAnActiveWindow) {
    Host host;
    QLineEdit first(&host);
    QLineEdit second(&host);
    host.show();
    QApplication::setActiveWindow(&host);
    first.setFocus();
    QApplication::setActiveWindow(nullptr);

    controls::MoveFocusInTabOrder(true);

    // With no active window QApplication::focusWidget() is null, so the window's own remembered
    // focus child is compared instead.
    EXPECT_EQ(host.focusWidget(), &first);
}

}  // namespace
