/*
 * Clicks the bar button that starts the updater, once with a runnable file in the data folder and
 * once without. A successful start closes the window; a failed one shows a stop box and keeps it
 * open.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "controls/painted/buttons/ButtonImage.h"
#include "tests/app/FormMainUnderTest.h"

namespace {

TEST(Updater, StartsLiveUpdateAndClosesTheWindow) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    const QString updater = under.dataFolder() + QStringLiteral("LiveUpdate.exe");
    // A script that ends at once takes the updater's place; without the execute permission set
    // below it could not be started.
    under.data.writeFile(QStringLiteral("LiveUpdate.exe"), "#!/bin/sh\nexit 0\n");
    ASSERT_TRUE(
        QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    window.show();
    window.ButtonDrevoClick(window.BarButtons()[13]);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(under.iniPath()));
}

TEST(Updater, AMissingUpdaterShowsTheErrorAndTheWindowStays) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    window.show();
    // Queued first, because the box opens during the click.
    under.dialogs.answerMessage(platform::MessageAnswer::Ok);
    window.ButtonDrevoClick(window.BarButtons()[13]);
    ASSERT_EQ(under.dialogs.shown().size(), 1u);
    EXPECT_EQ(under.dialogs.shown()[0].icon, platform::MessageIcon::Stop);
    EXPECT_FALSE(under.dialogs.shown()[0].text.isEmpty());
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
