/*
 * Checks path helpers and the checksum routine against fixed inputs with known answers. The string
 * tests share no state and hold the helpers to accepting both slash and backslash as delimiters.
 * The folder test works in a temporary directory and depends on its order: a nested folder is
 * absent, is created, and is then asked for again.
 */
#include "zip/files/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "zip/engine/Crc32.h"

namespace {

using namespace zip;

TEST(Paths, DelimitingAndJoining) {
    struct Row {
        QString path;
        bool add;
        QString result;
    };
    // With add set, a delimiter is appended unless the path already ends in either kind, so an
    // empty path becomes "/". With it clear, a trailing delimiter is removed, which turns "/" into
    // an empty string.
    const Row delimitRows[] = {
        {"", true, "/"},      {"/tmp", true, "/tmp/"},  {"/tmp/", true, "/tmp/"},
        {"a\\", true, "a\\"}, {"/tmp/", false, "/tmp"}, {"/tmp", false, "/tmp"},
        {"a\\", false, "a"},  {"/", false, ""},         {"", false, ""},
    };
    for (const Row& row : delimitRows)
        EXPECT_EQ(DelimitPath(row.path, row.add), row.result) << row.path.toStdString();

    struct JoinRow {
        QString folder;
        QString name;
        QString result;
    };
    // The joint gets one delimiter, and the folder's own kind is kept if it has one. A folder
    // ending in a colon gets none, and an empty name leaves the folder as it was.
    const JoinRow joinRows[] = {
        {"/data", "file.zip", "/data/file.zip"},
        {"/data/", "/file.zip", "/data/file.zip"},
        {"/data/", "file.zip", "/data/file.zip"},
        {"/data", "/file.zip", "/data/file.zip"},
        {"/data\\", "\\file.zip", "/data\\file.zip"},
        {"x:", "file.zip", "x:file.zip"},
        {"", "file.zip", "file.zip"},
        {"/data", "", "/data"},
    };
    for (const JoinRow& row : joinRows)
        EXPECT_EQ(PathConcat(row.folder, row.name), row.result) << row.folder.toStdString();
}

TEST(Paths, NamesAndCharacterTests) {
    struct Row {
        QString path;
        QString name;
    };
    // Only the last extension is cut, a dot in a folder name does not count, and a colon ends the
    // folder part just as a slash does.
    const Row rows[] = {
        {"/data/archive.zip", "archive"},
        {"/data.d/archive", "archive"},
        {"dir\\sub.x\\file.tar.gz", "file.tar"},
        {"c:name.txt", "name"},
        {"plain", "plain"},
        {"/data/", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExtractNameOfFile(row.path), row.name) << row.path.toStdString();

    EXPECT_EQ(SetSlash(QStringLiteral("a/b\\c"), SlashMode::ToBackslash),
              QStringLiteral("a\\b\\c"));
    EXPECT_EQ(SetSlash(QStringLiteral("a/b\\c"), SlashMode::ToSlash), QStringLiteral("a/b/c"));
    // Positions count from 1, and 0 means not found. The given position is itself excluded:
    // "a/b/c" has slashes at 2 and 4, so starting from 4 yields 2.
    EXPECT_EQ(LastPos(QStringLiteral("a/b/c"), QLatin1Char('/'), 100), 4);
    EXPECT_EQ(LastPos(QStringLiteral("a/b/c"), QLatin1Char('/'), 4), 2);
    EXPECT_EQ(LastPos(QStringLiteral("abc"), QLatin1Char('/'), 100), 0);
    EXPECT_TRUE(EndsWithDelimiter(QStringLiteral("a\\")));
    EXPECT_TRUE(EndsWithDelimiter(QByteArray("a/")));
    EXPECT_FALSE(EndsWithDelimiter(QString()));
    EXPECT_FALSE(EndsWithDelimiter(QByteArray()));
    EXPECT_TRUE(HasWild(QStringLiteral("a?")));
    EXPECT_FALSE(HasWild(QStringLiteral("a|b")));
    EXPECT_FALSE(IsPlainName(QStringLiteral("a|b")));
    EXPECT_TRUE(IsPlainName(QStringLiteral("a.b")));
    EXPECT_TRUE(NeedsUnicode(QStringLiteral("caf\u00E9")));
    EXPECT_TRUE(NeedsUnicode(QStringLiteral("tab\t")));
    EXPECT_FALSE(NeedsUnicode(QStringLiteral("plain ~name")));
    EXPECT_TRUE(HasExtendedBytes(QByteArray("caf\xE9")));
    EXPECT_FALSE(HasExtendedBytes(QByteArray("plain")));
}

TEST(Paths, VersionText) {
    // The number splits by decimal digits: 1900084 is 1, 9, 0 and 84. The dotted form pads the
    // last part to four digits; the comma form does not.
    EXPECT_EQ(VersionText(1900084, false), QStringLiteral("1.9.0.0084"));
    EXPECT_EQ(VersionText(1900084, true), QStringLiteral("1,9,0,84"));
    EXPECT_EQ(VersionText(2134567, false), QStringLiteral("2.1.3.4567"));
}

TEST(Paths, FoldersAreFoundAndCreated) {
    QTemporaryDir root;
    const QString deep = root.filePath(QStringLiteral("a/b/c/"));
    EXPECT_TRUE(DirExists(root.path() + QLatin1Char('/')));
    EXPECT_TRUE(DirExists(QString()));
    EXPECT_FALSE(DirExists(deep));
    EXPECT_TRUE(ForceDirectory(deep));
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_TRUE(ForceDirectory(deep));
    QFile file(root.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(DirExists(file.fileName()));
    EXPECT_FALSE(ForceDirectory(file.fileName() + QStringLiteral("/below")));
}

TEST(Crc32, ContinuesFromTheGivenValue) {
    const QByteArray text = "123456789";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.constData());
    EXPECT_EQ(engine::UpdateCRC32(bytes, 9, 0), 0xCBF43926u);
    // The result for the first four bytes seeds the call for the other five, and must equal the
    // one-pass value.
    EXPECT_EQ(engine::UpdateCRC32(bytes + 4, 5, engine::UpdateCRC32(bytes, 4, 0)), 0xCBF43926u);
    EXPECT_EQ(engine::UpdateCRC32(bytes, 0, 0x1234u), 0x1234u);
    EXPECT_EQ(engine::UpdateCRC32(bytes, -3, 0x1234u), 0x1234u);
    EXPECT_EQ(engine::UpdateCRC32(nullptr, 9, 0x1234u), 0x1234u);
}

}  // namespace
