#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <ostream>

#include "platform/gui/QtDialogs.h"

namespace {

struct OwnerCase {
    const char* name;
    // Whether the main window is the active one when the box comes, or is still coming up.
    bool mainWindowActive;

    friend void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }
};

class MessageBoxOwner : public ::testing::TestWithParam<OwnerCase> {};

// The box belongs to the main window, which is active again when the box closes, so that its
// short-cuts work without a click.
TEST_P(MessageBoxOwner, TheMainWindowIsActiveAgainAfterTheBox) {
    QMainWindow window;
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    if (!GetParam().mainWindowActive)
        QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow() == &window, GetParam().mainWindowActive);

    QWidget* boxParent = nullptr;
    // The box answers itself as soon as it is shown.
    QTimer::singleShot(0, [&boxParent] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxParent = box->parentWidget();
        box->defaultButton()->click();
    });
    platform::MessageRequest request;
    request.text = QStringLiteral("Error: The file Resources.zip doesn't exist!");
    EXPECT_EQ(platform::gui::QtDialogs().message(request), platform::MessageAnswer::Ok);
    QApplication::processEvents();

    EXPECT_EQ(boxParent, &window);
    EXPECT_EQ(QApplication::activeWindow(), &window);
}

INSTANTIATE_TEST_SUITE_P(Windows, MessageBoxOwner,
                         ::testing::Values(OwnerCase{"Active", true}, OwnerCase{"ComingUp", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
