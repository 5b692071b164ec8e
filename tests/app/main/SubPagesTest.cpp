/*
 * Tests two reactions of the main window: to device changes, fired by a double, and to switches
 * between the 313 sub-pages. The device tests change the simulated module or the library state,
 * fire a change, deliver it and look at the result. The sub-page tests tell a switch made by the
 * user, which may run a page handler, from one the window makes itself, which must run none.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QTabWidget>

#include "controls/painted/buttons/ButtonImage.h"
#include "device/link/ZulConnection.h"
#include "tests/app/RecordingHandlers.h"
#include "tests/app/WindowOnModule.h"
#include "tests/support/DeviceChangeDouble.h"

namespace {

TEST(DeviceChange, TheWirelessButtonFollowsTheAdapterWhenDevicesChange) {
    // Declared before the window, so it is in place when the window starts watching for changes
    // and outlives it.
    testing_support::DeviceChangeDouble changes;
    WindowOnModule on;
    app::TFormMain& window = on.window();
    window.show();
    EXPECT_EQ(changes.starts, 1);
    EXPECT_FALSE(window.ButtonImageWireless().isVisible());
    // The module starts without an adapter, so true and then false cover both its arrival and its
    // removal.
    for (const bool adapter : {true, false}) {
        protozul::Profile profile = on.module().profile();
        profile.wireless = adapter;
        on.module().setProfile(profile);
        changes.fire();
        WindowOnModule::deliver();
        EXPECT_EQ(window.ButtonImageWireless().isVisible(), adapter);
    }
}

TEST(DeviceChange, ALibraryTheWatchdogReleasedStaysReleased) {
    testing_support::DeviceChangeDouble changes;
    WindowOnModule on;
    on.window().show();
    // The library has to be loaded first, or the final check would pass without proving a release.
    ASSERT_TRUE(on.serial().ZulConnection().libLoaded());
    // The true argument is what lets the library go; the later device change must not load it
    // again.
    on.serial().Disconnect(true);
    changes.fire();
    WindowOnModule::deliver();
    EXPECT_FALSE(on.serial().ZulConnection().libLoaded());
}

TEST(SubPages313, TheUsersOscilloscopeEnablesTheChartMenuAndKeepsThePopUpClosed) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    RecordingHandlers handlers;
    window.setPageHandlers(&handlers);
    window.ButtonDrevoClick(window.BarButtons()[9]);
    auto* subPages = window.component<QTabWidget>(QStringLiteral("PageControlZul313N"));
    QWidget* configuration = window.component(QStringLiteral("TabSheetConf313N"));
    QWidget* oscilloscope = window.component(QStringLiteral("TabOscilloscopio"));
    QWidget* store = window.component(QStringLiteral("ButtonSaveInMemory"));
    QWidget* warning = window.component(QStringLiteral("LabelSaveWarning"));
    // Shown explicitly, so isHidden() further down tells whether the sub-page switches hid it.
    // Unlike isVisible(), it does not depend on the window, which this test never shows.
    warning->show();
    EXPECT_TRUE(handlers.calls.isEmpty());

    // Setting the current widget from outside counts as the user's own switch. Going to the
    // oscilloscope runs no handler, while coming back runs exactly one.
    subPages->setCurrentWidget(oscilloscope);
    EXPECT_TRUE(window.component<QMenu>(QStringLiteral("MenuGrafico"))->isEnabled());
    EXPECT_FALSE(window.PopupMenuAllowed());
    EXPECT_EQ(store->parentWidget(), configuration);
    EXPECT_TRUE(handlers.calls.isEmpty());

    subPages->setCurrentWidget(configuration);
    EXPECT_FALSE(window.component<QMenu>(QStringLiteral("MenuGrafico"))->isEnabled());
    EXPECT_TRUE(window.PopupMenuAllowed());
    EXPECT_EQ(store->parentWidget(), configuration);
    EXPECT_EQ(warning->parentWidget(), configuration);
    EXPECT_FALSE(warning->isHidden());
    EXPECT_EQ(handlers.calls, QStringList{"ZulCheckBoxNonUsareTrimemrClick"});
}

TEST(SubPages313, ChangesMadeByTheWindowItselfRunNoHandler) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    RecordingHandlers handlers;
    window.setPageHandlers(&handlers);
    window.ButtonDrevoClick(window.BarButtons()[9]);
    window.component<QTabWidget>(QStringLiteral("PageControlZul313N"))
        ->setCurrentWidget(window.component(QStringLiteral("TabOscilloscopio")));
    // Drops whatever was recorded on the way in, so only leaving the page is judged.
    handlers.calls.clear();
    // Leaving the page puts the configuration sub-page back.
    window.ButtonDrevoClick(window.BarButtons()[1]);
    EXPECT_TRUE(handlers.calls.isEmpty());
    // The pop-up is refused on the oscilloscope, so being allowed again shows that the
    // configuration sub-page is back.
    EXPECT_TRUE(window.PopupMenuAllowed());
}

}  // namespace
