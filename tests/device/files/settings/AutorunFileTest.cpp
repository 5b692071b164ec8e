/*
 * Checks how an identifier is taken from an autorun file. One function cuts it out of the file's
 * bytes, the other finds the file in a folder, reads it and returns the result. An absent or
 * unusable file gives no value at all, while a readable file whose last line is empty gives an
 * empty string.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "device/files/settings/AutorunFile.h"
#include "tests/support/HostileFiles.h"

namespace {

TEST(AutorunFile, TheLastLineCutToItsLastThirtySixCharacters) {
    // Exactly 36 characters, the length of the cut, so one extra character at the end pushes the
    // first one out. With "\r\r\n" the line break takes one CR, the other stays as the last
    // character, and the leading 3 is lost.
    const QByteArray id = "3F2A7C91-5E4B-4D8A-9C16-0B7E52A4D3F8";
    struct Case {
        const char* name;
        QByteArray content;
        QString identifier;
    } cases[] = {
        {"empty", "", QString()},
        {"one line", id, QString::fromLatin1(id)},
        {"final line break", "[autorun]\n" + id + "\n", QString::fromLatin1(id)},
        {"CR LF", "[autorun]\r\n" + id + "\r\n", QString::fromLatin1(id)},
        {"two final line breaks", "[autorun]\n" + id + "\n\n", QString()},
        {"only one CR dropped", id + "\r\r\n", QString::fromLatin1(id.mid(1) + "\r")},
        {"longer line", "[autorun]\nopen=" + id, QString::fromLatin1(id)},
        {"shorter line", "[autorun]\nicon=x.ico\n", QStringLiteral("icon=x.ico")},
        {"Windows-1252", "[autorun]\n\x80\xE9" + id.mid(2), QStringLiteral("€é") + id.mid(2)},
        {"a CR alone is no line break", "a\rb", QStringLiteral("a\rb")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(autorunIdentifier(c.content), c.identifier) << c.name;
}

TEST(AutorunFile, IsFoundByNameWithoutRegardToCase) {
    QTemporaryDir folder;
    EXPECT_EQ(readAutorunIdentifier(folder.path()), std::nullopt);

    QFile lower(QDir(folder.path()).filePath(QStringLiteral("autorun.inf")));
    ASSERT_TRUE(lower.open(QIODevice::WriteOnly));
    lower.write("[autorun]\r\nlower\r\n");
    lower.close();
    EXPECT_EQ(readAutorunIdentifier(folder.path()), QStringLiteral("lower"));

    // Where file names are case-sensitive, both files now exist, and the exact spelling has to win
    // over the other one.
    QFile exact(QDir(folder.path()).filePath(QStringLiteral("AUTORUN.INF")));
    ASSERT_TRUE(exact.open(QIODevice::WriteOnly));
    exact.write("[autorun]\r\nexact");
    exact.close();
    EXPECT_EQ(readAutorunIdentifier(folder.path()), QStringLiteral("exact"));
}

TEST(AutorunFile, AFolderOfThatNameIsNoFile) {
    QTemporaryDir folder;
    // The name matches when case is ignored, so only the check for a regular file keeps this
    // folder from being taken.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Autorun.inf")));
    EXPECT_EQ(readAutorunIdentifier(folder.path()), std::nullopt);
}

TEST(AutorunFile, SpecialAndOversizedFilesGiveNoIdentifierAndNeverBlock) {
    QTemporaryDir folder;
    for (const auto& file : testing_support::makeHostileFiles(
             folder.path(), QStringLiteral("AUTORUN.INF"), kMaxAutorunSize)) {
        // The reader takes a folder, so the path of the made file is cut back to the folder that
        // holds it.
        EXPECT_EQ(readAutorunIdentifier(QFileInfo(file.path).path()), std::nullopt) << file.kind;
    }
}

}  // namespace
