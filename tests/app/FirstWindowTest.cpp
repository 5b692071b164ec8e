/*
 * Shows the program's first window, compares its title with the version text compiled into the
 * platform code, then saves a grab of it as a PNG in a temporary folder and reads the picture's
 * size back from that file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "app/FirstWindow.h"
#include "platform/ProgramVersion.h"
#include "tests/support/TempDataFolder.h"

namespace {

TEST(FirstWindow, ShowsTheProgramNameAndVersionAndGrabsToAPicture) {
    testing_support::TempDataFolder folder;
    app::FirstWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Velmor  V: ") + QLatin1StringView(platform::kProgramVersionText));

    const QString png = folder.filePath(QStringLiteral("FirstWindow.png"));
    ASSERT_TRUE(window.grab().save(png));
    const QImage image(png);
    EXPECT_EQ(image.size(), QSize(app::FirstWindow::kWidth, app::FirstWindow::kHeight));
}

}  // namespace
