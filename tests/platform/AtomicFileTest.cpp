/*
 * Checks that writeFileAtomically() either replaces a file completely or leaves things as they
 * were, with an error text in the result. The tests work in a temporary folder and cover plain
 * bytes, a writer callback that gives up, a missing folder and a folder without write permission.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QFile>

#include "platform/AtomicFile.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace platform;

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with content that is not empty.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AtomicFile, WritesAndReplacesAWholeFile) {
    testing_support::TempDataFolder data;
    const QString path = data.filePath(QStringLiteral("Standard.tap"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArrayView("first")));
    ASSERT_TRUE(writeFileAtomically(path, QByteArrayView("second version")));
    EXPECT_EQ(contentOf(path), QByteArray("second version"));
    // Only the target may be listed, so no helper file is left beside it.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Standard.tap")});
}

TEST(AtomicFile, AWriteThatFailsHalfWayLeavesTheOldFileByteIdentical) {
    testing_support::TempDataFolder data;
    const QString path = data.filePath(QStringLiteral("Config.tap"));
    // The length is given because the text contains a zero byte: 13 bytes before it, the zero, and
    // 11 after it make 25. Without the length the array would end at the zero.
    const QByteArray old("old content\r\n\0with a zero", 25);
    data.writeFile(QStringLiteral("Config.tap"), old);

    // The callback writes 16 bytes before it returns false, so the failure comes after output has
    // begun. Its error text has to appear in the result together with the path.
    const FileWriteResult result = writeFileAtomically(path, [](QIODevice& device, QString& error) {
        device.write("half of the new ");
        error = QStringLiteral("the source ran dry");
        return false;
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(QStringLiteral("the source ran dry")));
    EXPECT_TRUE(result.error.contains(path));
    EXPECT_EQ(contentOf(path), old);
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{QStringLiteral("Config.tap")});
}

TEST(AtomicFile, AnUnwritableFolderIsReportedAndNothingIsCreated) {
    testing_support::TempDataFolder data;
    const QString missing = data.filePath(QStringLiteral("no/such/folder/file.tap"));
    const FileWriteResult result = writeFileAtomically(missing, QByteArrayView("x"));
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(AtomicFile, AReadOnlyFolderKeepsTheOldFile) {
    // Permission bits do not stop root, so the write would succeed and the expectations below
    // would not hold.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    testing_support::TempDataFolder data;
    data.writeFile(QStringLiteral("locked/file.tap"), "old");
    const QString folder = data.filePath(QStringLiteral("locked"));
    // Without write permission on a folder, files in it cannot be created, renamed or removed,
    // though an existing file may still be writable itself.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const FileWriteResult result =
        writeFileAtomically(folder + QStringLiteral("/file.tap"), QByteArrayView("new"));
    // Restored before the checks, because the folder's contents cannot be deleted while it is
    // read-only.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result);
    EXPECT_EQ(contentOf(folder + QStringLiteral("/file.tap")), QByteArray("old"));
}

}  // namespace
