/*
 * Starts the program on the demo data folder, shows the main window and judges it by grabbed
 * pictures as well as by its state. The first test looks at the window before any connection, the
 * second triggers the connect and disconnect actions and compares the window at each stage. Both
 * save their picture as a PNG in the working folder, and sample single pixels after mapping child
 * positions into window coordinates.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QTabWidget>
#include <set>

#include "app/main/StatusBarPanels.h"
#include "app/startup/Startup.h"
#include "tests/app/DemoDataFolder.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// The program as a new user starts it on the demo data folder: real start-up, shown, grabbed.
TEST(StartupWindowPicture, TheRealStartUpShowsAFinishedWindow) {
    DemoDataFolder data;
    testing_support::ScriptedDialogs dialogs;

    auto program = app::startUpShowingErrors(data.programFile());
    ASSERT_TRUE(program);
    app::TFormMain& window = *program->formMain;
    window.show();
    const QImage picture = window.grab().toImage();
    ASSERT_TRUE(picture.save(QStringLiteral("StartupWindow.png")));

    EXPECT_EQ(picture.size(), window.size());
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Velmor  V: ")));
    EXPECT_EQ(window.PageControlModel().currentWidget()->objectName(),
              QStringLiteral("TabSheetInfo"));
    const QWidget* bar = window.component(QStringLiteral("PanelButtons"));
    const QPoint barOrigin = bar->mapTo(&window, QPoint(0, 0));
    std::set<QRgb> barColours;
    // Samples every seventh pixel along the bar's middle row, at x = 0, 7, 14 and so on. An empty
    // bar would give a single colour, so a second one shows that something is drawn on it.
    for (int x = 0; x < bar->width(); x += 7)
        barColours.insert(picture.pixel(barOrigin.x() + x, barOrigin.y() + bar->height() / 2));
    EXPECT_GT(barColours.size(), 1u);
    const app::TStatusBarPanels& status = window.StatusBarMain();
    const QRect panel0 = status.PanelRect(0).translated(status.mapTo(&window, QPoint(0, 0)));
    // Samples the panel's background three pixels in from its right edge at mid-height. Here it
    // has the palette's button colour; the connected window has green at the same spot.
    EXPECT_EQ(picture.pixelColor(panel0.right() - 3, panel0.center().y()),
              window.palette().color(QPalette::Button));
    ASSERT_TRUE(window.close());
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("Velmor.ini"))));
}

// Ctrl+C on the demo data folder's default module, as a new user would press it first.
TEST(StartupWindowPicture, ConnectingShowsTheModuleAndItsPage) {
    DemoDataFolder data;
    testing_support::ScriptedDialogs dialogs;

    auto program = app::startUpShowingErrors(data.programFile());
    ASSERT_TRUE(program);
    app::TFormMain& window = *program->formMain;
    window.show();
    // The wait panel may be gone again once the action returns, so its visibility is noted while
    // the progress bar moves. Once true, the flag stays true.
    bool panelShown = false;
    QObject::connect(
        window.component<QProgressBar>(QStringLiteral("ProgressBarLoad")),
        &QProgressBar::valueChanged, [&](int value) {
            panelShown =
                panelShown ||
                (value > 0 && window.component(QStringLiteral("PanelAttesa"))->isVisible());
        });
    window.action(QStringLiteral("ActionConnect"))->trigger();
    // Lets queued events run before the grab, so that the picture shows the window's settled
    // state.
    QCoreApplication::processEvents();
    const QImage picture = window.grab().toImage();
    ASSERT_TRUE(picture.save(QStringLiteral("ConnectedWindow.png")));

    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(window.LinkIsOpen());
    const app::TStatusBarPanels& status = window.StatusBarMain();
    EXPECT_FALSE(status.PanelText(0).isEmpty());
    EXPECT_TRUE(status.PanelText(1).contains(QStringLiteral("V: ")))
        << status.PanelText(1).toStdString();
    // Connecting must also leave the information page that the window starts on.
    EXPECT_NE(window.PageControlModel().currentWidget()->objectName(),
              QStringLiteral("TabSheetInfo"));
    const QRect panel0 = status.PanelRect(0).translated(status.mapTo(&window, QPoint(0, 0)));
    EXPECT_EQ(picture.pixelColor(panel0.right() - 3, panel0.center().y()), QColor(0, 128, 0));

    window.action(QStringLiteral("ActionDisconnect"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.LinkIsOpen());
    // The first panel's text, filled while connected, must be cleared again, and connecting must
    // be possible once more.
    EXPECT_TRUE(status.PanelText(0).isEmpty());
    EXPECT_TRUE(window.action(QStringLiteral("ActionConnect"))->isEnabled());
    ASSERT_TRUE(window.close());
}

}  // namespace
