/*
 * Checks a settings store whose names ignore case and whose values are kept in a .conf file below
 * a temporary configuration folder.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/SettingsStore.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace platform;

TEST(SettingsStore, TheProgramKeyLivesInTheUsersConfigurationFolder) {
    testing_support::TempDataFolder folders;
    // The leading "software" is dropped; the next part becomes the folder and the last one the
    // file name.
    EXPECT_EQ(settingsFilePath(QStringLiteral("software\\Zul\\Velmor")),
              folders.configPath() + QStringLiteral("/Zul/Velmor.conf"));
}

TEST(SettingsStore, NamesMatchWithoutRegardToCaseAndSurviveReopening) {
    testing_support::TempDataFolder folders;
    {
        // The inner scope ends this store before the second one opens, so the values read below
        // come from the file that sync() wrote.
        SettingsStore store(QStringLiteral("software\\Zul\\Velmor"));
        store.setValue(QStringLiteral("Language"), 2);
        store.setValue(QStringLiteral("NumID"), QStringLiteral("abc"));
        store.setValue(QStringLiteral("numid"), QStringLiteral("def"));
        ASSERT_TRUE(store.sync()) << store.errorString().toStdString();
    }
    EXPECT_TRUE(QFile::exists(folders.configPath() + QStringLiteral("/Zul/Velmor.conf")));

    SettingsStore store(QStringLiteral("Software\\Zul\\Velmor"));
    EXPECT_EQ(store.value(QStringLiteral("LANGUAGE"))->toInt(), 2);
    EXPECT_EQ(store.value(QStringLiteral("NumId"))->toString(), QStringLiteral("def"));
    // NumID and numid are one entry, so three writes leave two names.
    EXPECT_EQ(store.names().size(), 2);
    EXPECT_FALSE(store.value(QStringLiteral("PersData")).has_value());
    EXPECT_TRUE(store.remove(QStringLiteral("language")));
    EXPECT_FALSE(store.value(QStringLiteral("Language")).has_value());
    EXPECT_FALSE(store.remove(QStringLiteral("Language")));
}

}  // namespace
