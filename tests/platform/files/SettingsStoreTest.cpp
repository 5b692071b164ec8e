/*
 * Tests the settings store end to end on real files in a temporary configuration folder. A key
 * such as software\Zul\Velmor is turned into a path, values are written to a SettingsStore, and
 * commit() puts them on disk, where a second store must find them again. SettingsKeys adds the
 * choice between opening an existing key and creating one. The remaining tests are about failure:
 * a file that cannot be written or understood must be reported through commit(), errorString() and
 * readError(), and must still be there unchanged afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "platform/files/SettingsStore.h"
#include "tests/support/FileContent.h"
#include "tests/support/HostileFiles.h"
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
        // This store ends with the block, so the one opened below has to get its values from the
        // file. It also spells the key with a capital S, which must lead to the same file.
        SettingsStore store(kKey);
        store.writeInteger(QStringLiteral("Language"), 2);
        store.writeText(QStringLiteral("NumID"), QStringLiteral("abc"));
        store.writeText(QStringLiteral("numid"), QStringLiteral("def"));
        ASSERT_TRUE(store.commit()) << store.errorString().toStdString();
    }
    EXPECT_TRUE(QFile::exists(folders.configPath() + QStringLiteral("/Zul/Velmor.conf")));

    SettingsStore store(QStringLiteral("Software\\Zul\\Velmor"));
    // Written as an integer and read back as text.
    EXPECT_EQ(store.readText(QStringLiteral("LANGUAGE")), QStringLiteral("2"));
    EXPECT_EQ(store.readText(QStringLiteral("NumId")), QStringLiteral("def"));
    // An entry keeps the spelling of its first write: "numid" replaced the value of "NumID" but
    // not its name.
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Language"), QStringLiteral("NumID")}));
    EXPECT_FALSE(store.valueExists(QStringLiteral("PersData")));
    EXPECT_TRUE(store.deleteValue(QStringLiteral("language")));
    EXPECT_FALSE(store.valueExists(QStringLiteral("Language")));
    EXPECT_FALSE(store.deleteValue(QStringLiteral("Language")));
}

TEST(SettingsStore, OnlyAnExistingFileIsAnExistingKey) {
    testing_support::TempDataFolder folders;
    SettingsKeys& keys = SettingsKeys::headless();
    // No file exists yet, so this gives null, which callers must check before using the result.
    EXPECT_EQ(keys.open(kKey, KeyOpening::ExistingOnly), nullptr);

    auto created = keys.open(kKey, KeyOpening::CreateIfMissing);
    ASSERT_NE(created, nullptr);
    created->writeText(QStringLiteral("NumID"), QStringLiteral("7"));
    // The commit is what makes the key exist for the next opening, since a key counts as existing
    // when its file does.
    ASSERT_TRUE(created->commit());

    auto existing = keys.open(kKey, KeyOpening::ExistingOnly);
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->readText(QStringLiteral("numid")), QStringLiteral("7"));
}

TEST(SettingsStore, ACommitThatCannotWriteTheFileFails) {
    testing_support::TempDataFolder folders;
    // A file where the key's folder should be.
    QFile blocker(folders.configPath() + QStringLiteral("/Zul"));
    // Opening for writing creates the empty file. With "Zul" taken by a file, the folder of that
    // name cannot be made and Velmor.conf has nowhere to go.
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
    // No store has committed yet, so the key's folder does not exist and the link could not be
    // placed in it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(QFile::link(fifo, path));

    SettingsStore store(kKey);
    store.writeInteger(QStringLiteral("Language"), 3);
    // The store must refuse without waiting at the FIFO, which has no process at its other end.
    EXPECT_FALSE(store.commit());
    EXPECT_FALSE(store.errorString().isEmpty());

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    // Both ends are checked: the FIFO must not have become a regular file, and the link must still
    // lead to it.
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), fifo);
}

// The user's language, port and customer data are in the file: defaults written over them would
// lose them for good.
TEST(SettingsStore, AFileThatCannotBeReadIsKeptAndNeverWrittenOver) {
    testing_support::TempDataFolder folders;
    // Each kind's folder under the configuration folder is a key of its own.
    std::vector<testing_support::HostileFile> files = testing_support::makeHostileFiles(
        folders.configPath(), QStringLiteral("Velmor.conf"), 1024 * 1024);
    // What a crash in the middle of a write can leave.
    const QString damaged = folders.configPath() + QStringLiteral("/damaged/Velmor.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(damaged).path()));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first lines are readable and the last value is 64 zero bytes. The explicit count is
        // needed because a string literal would end at the first zero.
        file.write(QByteArray("[General]\nLanguage=1\nNumID=") + QByteArray(64, '\0'));
    }
    // The kind doubles as the folder name, because the loop builds the key from it: "damaged"
    // gives software\damaged\Velmor and so damaged/Velmor.conf.
    files.push_back({"damaged", damaged});

    for (const auto& file : files) {
        SCOPED_TRACE(file.kind);
        const QFileInfo before(file.path);
        // Opening a FIFO to read it would wait for a writer.
        const QByteArray bytes =
            before.isFile() ? testing_support::fileContent(file.path) : QByteArray();
        const QString key = QStringLiteral("software\\%1\\Velmor").arg(QLatin1String(file.kind));
        // Makes sure that the store opens the prepared file; with any other path the checks below
        // would be about a file that is not there.
        ASSERT_EQ(settingsFilePath(key), file.path);

        SettingsStore store(key);
        EXPECT_TRUE(store.readError().contains(file.path)) << store.readError().toStdString();
        // For the damaged file this means that its readable line Language=1 is not offered either:
        // a file is taken whole or not at all.
        EXPECT_TRUE(store.names().isEmpty());
        // Writing a value is still possible after a failed read; it is the commit that must
        // refuse, and its message must name the file.
        store.writeInteger(QStringLiteral("Language"), 3);
        EXPECT_FALSE(store.commit());
        EXPECT_TRUE(store.errorString().contains(file.path)) << store.errorString().toStdString();

        // A new QFileInfo is needed because an existing one may answer from what it read earlier.
        const QFileInfo after(file.path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
        if (before.isFile()) {
            EXPECT_EQ(testing_support::fileContent(file.path), bytes);
        }
    }
}

TEST(SettingsStore, AReadableFileHasNoReadError) {
    testing_support::TempDataFolder folders;
    {
        SettingsStore store(kKey);
        // In Qt's INI format an unquoted comma separates list items, so this value shows that text
        // with a comma comes back as one piece.
        store.writeText(QStringLiteral("PersData"), QStringLiteral("a,b"));
        ASSERT_TRUE(store.commit());
        // There was no file when this store was opened, and that does not count as a read error.
        EXPECT_TRUE(store.readError().isEmpty());
    }
    SettingsStore store(kKey);
    EXPECT_TRUE(store.readError().isEmpty()) << store.readError().toStdString();
    EXPECT_EQ(store.readText(QStringLiteral("PersData")), QStringLiteral("a,b"));
}

}  // namespace
