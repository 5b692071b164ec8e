#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/main/StatusBarPanels.h"
#include "app/startup/Startup.h"
#include "tests/app/DemoDataFolder.h"
#include "tests/app/WindowOnModule.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WarningLog.h"

namespace {

using testing_support::WarningLog;

void activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window);
}

// Ctrl and `key` typed as the user types it: to the control with the focus.
void typeControl(QWidget& window, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, key, Qt::ControlModifier);
    QApplication::processEvents();
}

// Opens each menu of `window`, the pop-up included, and closes it again.
void showEveryMenuOnce(QWidget& window) {
    const QList<QMenu*> menus = window.findChildren<QMenu*>();
    for (QMenu* menu : menus) {
        menu->popup(window.mapToGlobal(QPoint(40, 40)));
        QApplication::processEvents();
        menu->hide();
        QApplication::processEvents();
    }
}

// Whether `action`, placed on `owner`, answers its key while `focus` has the focus: Qt's rule,
// under which an item of a menu is reached where the menu itself is placed.
bool reaches(const QAction& action, const QWidget& owner, const QWidget& focus) {
    if (const auto* menu = qobject_cast<const QMenu*>(&owner)) {
        const QList<QObject*> places = menu->menuAction()->associatedObjects();
        return std::any_of(places.begin(), places.end(), [&](const QObject* place) {
            const auto* widget = qobject_cast<const QWidget*>(place);
            return widget && reaches(action, *widget, focus);
        });
    }
    switch (action.shortcutContext()) {
        case Qt::WidgetShortcut:
            return &owner == &focus;
        case Qt::WidgetWithChildrenShortcut:
            return &owner == &focus || owner.isAncestorOf(&focus);
        case Qt::WindowShortcut:
            return owner.window() == focus.window();
        case Qt::ApplicationShortcut:
            return true;
    }
    return false;
}

// For each focus of each window, the key sequences that more than one enabled action answers.
QStringList keysClaimedTwice() {
    struct Placed {
        const QWidget* owner;
        const QAction* action;
    };
    std::vector<Placed> placed;
    const QWidgetList widgets = QApplication::allWidgets();
    for (const QWidget* owner : widgets) {
        const QList<QAction*> actions = owner->actions();
        for (const QAction* action : actions) {
            if (!action->shortcut().isEmpty())
                placed.push_back({owner, action});
        }
    }
    QStringList twice;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(window))
            continue;
        QList<QWidget*> focuses = window->findChildren<QWidget*>();
        focuses.prepend(window);
        for (const QWidget* focus : focuses) {
            QMap<QString, std::set<const QAction*>> claimants;
            for (const Placed& p : placed) {
                if (p.action->isEnabled() && reaches(*p.action, *p.owner, *focus))
                    claimants[p.action->shortcut().toString()].insert(p.action);
            }
            for (auto it = claimants.cbegin(); it != claimants.cend(); ++it) {
                if (it->size() > 1)
                    twice << it.key() + QStringLiteral(" in ") + focus->objectName();
            }
        }
    }
    twice.removeDuplicates();
    return twice;
}

// The program as a new user starts it on the demo data folder.
class StartedOnDemoData : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = app::startUpShowingErrors(data_.programFile());
        ASSERT_TRUE(program_);
        activate(*program_->formMain);
    }

    DemoDataFolder data_;
    testing_support::FakeClock clock_;
    testing_support::ScriptedDialogs dialogs_;
    std::optional<app::StartedProgram> program_;
};

TEST_F(StartedOnDemoData, NoKeyBelongsToTwoEnabledActionsOnceEveryMenuWasShown) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !qobject_cast<QMenu*>(window))
            showEveryMenuOnce(*window);
    }
    EXPECT_EQ(keysClaimedTwice().join(QStringLiteral(", ")).toStdString(), "");
}

// The connect command's trace on a module that answers at no speed: the three speeds it tried.
const std::vector<int> kConnectTrace{4, 5, 7};

// The user's way to the fault: the menu opened and closed with Escape leaves the menu bar with
// the focus, then a click in the window, then Ctrl+C.
TEST(ConnectShortcut, ConnectsAfterTheConnessioneMenuWasOpenedAndClosed) {
    WindowOnModule on(moduleProfile(60, 6, {}));
    app::TFormMain& window = on.window();
    activate(window);
    auto* menu = window.component<QMenu>(QStringLiteral("MenuConnessione"));
    window.menuBar()->setActiveAction(menu->menuAction());
    QApplication::processEvents();
    ASSERT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(menu->isVisible());
    QTest::mouseClick(&window.StatusBarMain(), Qt::LeftButton);

    WarningLog warnings;
    on.under.dialogs.answerMessage(platform::MessageAnswer::Ok);
    typeControl(window, Qt::Key_C);
    EXPECT_EQ(baudsTried(on.log()), kConnectTrace);
    EXPECT_EQ(on.under.dialogs.shown().size(), 1u);
    EXPECT_EQ(warnings.messages.filter(QStringLiteral("Ambiguous")).join(u'\n').toStdString(), "");
}

struct FieldCase {
    const char* name;
    const char* subPage;
    const char* field;

    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

class FocusedField : public ::testing::TestWithParam<FieldCase> {};

// Ctrl+C connects however a field holds the focus; with connecting disabled the key is the
// field's own again, and a numeric field drops it as it drops every control character.
TEST_P(FocusedField, CtrlCConnectsAndCopiesOnlyWhileConnectIsDisabled) {
    const FieldCase& c = GetParam();
    WindowOnModule on(moduleProfile(60, 6, {}));
    app::TFormMain& window = on.window();
    activate(window);
    window.PageControlModel().setCurrentWidget(window.component(QStringLiteral("TabSheet313")));
    window.component<QTabWidget>(QStringLiteral("PageControlZul313N"))
        ->setCurrentWidget(window.component(QString::fromLatin1(c.subPage)));
    QWidget* field = window.component(QString::fromLatin1(c.field));
    const auto typeInto = [&] {
        field->setFocus();
        QLineEdit* edit = qobject_cast<QLineEdit*>(field);
        if (!edit)
            edit = field->findChild<QLineEdit*>();
        edit->setText(QStringLiteral("1234"));
        edit->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        ASSERT_EQ(QApplication::focusWidget(), field);
        typeControl(window, Qt::Key_C);
    };

    on.under.dialogs.answerMessage(platform::MessageAnswer::Ok);
    typeInto();
    EXPECT_EQ(baudsTried(on.log()), kConnectTrace);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");

    on.log().clear();
    window.action(QStringLiteral("ActionConnect"))->setEnabled(false);
    typeInto();
    EXPECT_EQ(baudsTried(on.log()), std::vector<int>());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");
}

INSTANTIATE_TEST_SUITE_P(Fields, FocusedField,
                         ::testing::Values(FieldCase{"Edit", "TabOscilloscopio", "EditResolution"},
                                           FieldCase{"ValueEdit", "TabSheetConf313N",
                                                     "ZulValEditGiriEccitazioneRele"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
