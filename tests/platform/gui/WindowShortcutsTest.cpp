#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <ostream>

namespace {

struct ClaimCase {
    const char* name;
    // Where the Ctrl+C action is placed: on the field's window, on another shown window, or on a
    // control beside the field.
    enum class Place { Window, OtherWindow, Sibling } place;
    Qt::ShortcutContext context;
    bool enabled;
    Qt::Key key;
    bool fieldTakesTheKey;

    friend void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }
};

class WindowShortcutPrecedence : public ::testing::TestWithParam<ClaimCase> {};

// The field would copy on Ctrl+C and paste on Ctrl+V; it gives up the key only to an enabled
// action that the window offers while the field has the focus.
TEST_P(WindowShortcutPrecedence, AFieldRefusesOnlyTheKeysOfTheWindowsEnabledActions) {
    const ClaimCase& c = GetParam();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* sibling = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(sibling);
    QWidget other;
    QAction action(QStringLiteral("Connetti"));
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    action.setShortcutContext(c.context);
    action.setEnabled(c.enabled);
    using Place = ClaimCase::Place;
    QWidget* owner = c.place == Place::Window    ? &window
                     : c.place == Place::Sibling ? sibling
                                                 : &other;
    owner->addAction(&action);
    window.show();
    other.show();

    QKeyEvent override(QEvent::ShortcutOverride, c.key, Qt::ControlModifier);
    override.ignore();
    QApplication::sendEvent(field, &override);
    EXPECT_EQ(override.isAccepted(), c.fieldTakesTheKey);
}

using Place = ClaimCase::Place;

INSTANTIATE_TEST_SUITE_P(
    Actions, WindowShortcutPrecedence,
    ::testing::Values(
        ClaimCase{"WindowAction", Place::Window, Qt::WindowShortcut, true, Qt::Key_C, false},
        ClaimCase{"DisabledWindowAction", Place::Window, Qt::WindowShortcut, false, Qt::Key_C,
                  true},
        ClaimCase{"OtherKey", Place::Window, Qt::WindowShortcut, true, Qt::Key_V, true},
        ClaimCase{"ApplicationActionOfAnotherWindow", Place::OtherWindow, Qt::ApplicationShortcut,
                  true, Qt::Key_C, false},
        ClaimCase{"WindowActionOfAnotherWindow", Place::OtherWindow, Qt::WindowShortcut, true,
                  Qt::Key_C, true},
        ClaimCase{"ActionOfAnotherControl", Place::Sibling, Qt::WidgetShortcut, true, Qt::Key_C,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
