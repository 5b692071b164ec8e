#include <gtest/gtest.h>

#include "tests/app/WindowOnModule.h"

namespace {

bool shown(app::TFormMain& window, const char* name) {
    return !window.component(QString::fromLatin1(name))->isHidden();
}

int top(app::TFormMain& window, const char* name) {
    return window.component(QString::fromLatin1(name))->y();
}

// Status bytes in a row, as the level poll delivers them: the key and each relay's state as
// pictures, and each relay's marker on the row the key selects. The page is never current, so
// the pictures' own flags are what is compared.
TEST(LevelEmulatorStatus, PicturesAndMarkersFollowTheKeyAndTheRelays) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    const struct {
        int status;
        bool keyOn;
        bool relay1Active;
        bool relay2Active;
        const char* marker1Row;
        const char* marker2Row;
    } steps[] = {
        {0x41, true, true, false, "ComboBoxStatoRele1KeyOn", "ComboBoxStatoRele2KeyOn"},
        {0x80, false, false, true, "ComboBoxStatoRele1KeyOff", "ComboBoxStatoRele2KeyOff"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.status);
        window.EmulatorStatus(step.status);
        EXPECT_TRUE(shown(window, "ButtonImageRele1"));
        EXPECT_TRUE(shown(window, "ButtonImageRele2"));
        EXPECT_EQ(shown(window, "ImageKeyOn"), step.keyOn);
        EXPECT_EQ(shown(window, "ImageKeyOff"), !step.keyOn);
        EXPECT_EQ(shown(window, "ImageRele1Attivo"), step.relay1Active);
        EXPECT_EQ(shown(window, "ImageRele1Riposo"), !step.relay1Active);
        EXPECT_EQ(shown(window, "ImageRele2Attivo"), step.relay2Active);
        EXPECT_EQ(shown(window, "ImageRele2Riposo"), !step.relay2Active);
        EXPECT_EQ(top(window, "ButtonImageRele1"), top(window, step.marker1Row) - 4);
        EXPECT_EQ(top(window, "ButtonImageRele2"), top(window, step.marker2Row) - 4);
    }

    // The same key again moves no marker: a marker moved meanwhile stays where it is.
    QWidget* marker = window.component(QStringLiteral("ButtonImageRele1"));
    marker->move(marker->x(), 3);
    window.component(QStringLiteral("ButtonImageRele2"))->hide();
    window.EmulatorStatus(0x80);
    EXPECT_EQ(marker->y(), 3);
    EXPECT_TRUE(shown(window, "ButtonImageRele2"));
    EXPECT_TRUE(shown(window, "ImageRele2Attivo"));
}

// The window's own handlers reach the page: the status callback of the level module.
TEST(LevelEmulatorStatus, TheLevelModulesCallbackReachesThePage) {
    WindowOnModule on;
    on.under.level->EmulatorStatusCallback(0x01);
    EXPECT_TRUE(shown(on.window(), "ImageKeyOn"));
    EXPECT_TRUE(shown(on.window(), "ButtonImageRele1"));
}

}  // namespace
