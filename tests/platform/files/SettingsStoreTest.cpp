#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files/SettingsStore.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace platform;

const QString kKey = QStringLiteral("software\\Zul\\Velmor");

TEST(SettingsStore, TheProgramKeyLivesInTheUsersConfigurationFolder) {
    testing_support::TempDataFolder folders;
    EXPECT_EQ(settingsFilePath(kKey), folders.configPath() + QStringLiteral("/Zul/Velmor.conf"));
}

TEST(SettingsStore, NamesMatchWithoutRegardToCaseAndSurviveReopening) {
    testing_support::TempDataFolder folders;
    {
        SettingsStore store(kKey);
        store.writeInteger(QStringLiteral("Language"), 2);
        store.writeText(QStringLiteral("NumID"), QStringLiteral("abc"));
        store.writeText(QStringLiteral("numid"), QStringLiteral("def"));
        ASSERT_TRUE(store.commit()) << store.errorString().toStdString();
    }
    EXPECT_TRUE(QFile::exists(folders.configPath() + QStringLiteral("/Zul/Velmor.conf")));

    SettingsStore store(QStringLiteral("Software\\Zul\\Velmor"));
    EXPECT_EQ(store.readText(QStringLiteral("LANGUAGE")), QStringLiteral("2"));
    EXPECT_EQ(store.readText(QStringLiteral("NumId")), QStringLiteral("def"));
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Language"), QStringLiteral("NumID")}));
    EXPECT_FALSE(store.valueExists(QStringLiteral("PersData")));
    EXPECT_TRUE(store.deleteValue(QStringLiteral("language")));
    EXPECT_FALSE(store.valueExists(QStringLiteral("Language")));
    EXPECT_FALSE(store.deleteValue(QStringLiteral("Language")));
}

TEST(SettingsStore, OnlyAnExistingFileIsAnExistingKey) {
    testing_support::TempDataFolder folders;
    SettingsKeys& keys = SettingsKeys::headless();
    EXPECT_EQ(keys.open(kKey, KeyOpening::ExistingOnly), nullptr);

    auto created = keys.open(kKey, KeyOpening::CreateIfMissing);
    ASSERT_NE(created, nullptr);
    created->writeText(QStringLiteral("NumID"), QStringLiteral("7"));
    ASSERT_TRUE(created->commit());

    auto existing = keys.open(kKey, KeyOpening::ExistingOnly);
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->readText(QStringLiteral("numid")), QStringLiteral("7"));
}

TEST(SettingsStore, ACommitThatCannotWriteTheFileFails) {
    testing_support::TempDataFolder folders;
    // A file where the key's folder should be.
    QFile blocker(folders.configPath() + QStringLiteral("/Zul"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SettingsStore store(kKey);
    store.writeInteger(QStringLiteral("Language"), 3);
    EXPECT_FALSE(store.commit());
    EXPECT_FALSE(store.errorString().isEmpty());
}

TEST(SettingsStore, ASettingsFileLinkedToAFifoIsLeftAFifo) {
    testing_support::TempDataFolder folders;
    testing_support::TempDataFolder outside;
    const QString fifo = outside.filePath(QStringLiteral("settings-fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString path = settingsFilePath(kKey);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(QFile::link(fifo, path));

    SettingsStore store(kKey);
    store.writeInteger(QStringLiteral("Language"), 3);
    EXPECT_FALSE(store.commit());
    EXPECT_FALSE(store.errorString().isEmpty());

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), fifo);
}

}  // namespace
