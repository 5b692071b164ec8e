/*
 * Runs the language file format through its four functions: parsing and serializing in memory,
 * reading and writing on disk. The in-memory tests compare parsed results with expected values or
 * turn them back into bytes, while the disk tests work inside a temporary data folder. Refusals
 * matter as much as successes: content the format cannot hold must leave an existing file as it
 * was, and a failed read must come with an error text.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "platform/text/LanguageFile.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace platform;

// A file that cannot be opened gives the same empty array as an empty one, so a comparison with
// "old" fails in both cases.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One file with everything the format can hold: both counts, the lowest and highest ids, an
// empty text, every escape, a byte order mark inside a text and a character outside the BMP.
QByteArray everythingFile() {
    // The serializer must reproduce these bytes exactly, so the counts stand before the texts and
    // the ids ascend. A single \t here is the real tab between id and text, while \\t is a
    // backslash and a letter, the escape that the parser turns into a tab.
    return QByteArray(
        "VELMOR-LANGUAGES 1\n"
        "MaxLanguages 2\n"
        "MaxStrings 32768\n"
        "0\t&Italiano\n"
        "3\t\n"
        "4\tback\\\\slash\\ttab\\nline\\rreturn\n"
        "9\t\xEF\xBB\xBFmark \xF0\x9F\x98\x80 Citt\xC3\xA0\n"
        "65535\tlast\n");
}

TEST(LanguageFile, ReadsEveryKindOfLine) {
    const LanguageFileReadResult read = parseLanguageFile(everythingFile());
    ASSERT_TRUE(read.file) << read.error.toStdString();
    EXPECT_EQ(read.file->maxLanguages, 2);
    EXPECT_EQ(read.file->maxStrings, 32768);
    const std::map<quint16, QString> expected{
        {0, QStringLiteral("&Italiano")},
        {3, QString()},
        {4, QStringLiteral("back\\slash\ttab\nline\rreturn")},
        {9, QString(QChar(0xFEFF)) + QStringLiteral("mark 😀 Città")},
        {65535, QStringLiteral("last")}};
    // QString treats null and empty strings as equal, so id 3 passes whichever of the two the
    // parser stores.
    EXPECT_EQ(read.file->texts, expected);
}

TEST(LanguageFile, WritingWhatWasReadGivesTheSameBytes) {
    // The second sample has no counts and the third only one, so a count that was absent on
    // reading must stay absent on writing rather than appear with a default.
    for (const QByteArray& bytes : {everythingFile(), QByteArray("VELMOR-LANGUAGES 1\n"),
                                    QByteArray("VELMOR-LANGUAGES 1\nMaxStrings 1\n0\tx\n")}) {
        const LanguageFileReadResult read = parseLanguageFile(bytes);
        ASSERT_TRUE(read.file) << read.error.toStdString();
        EXPECT_EQ(serializeLanguageFile(*read.file), bytes);
    }
}

TEST(LanguageFile, WrittenFilesReadBackExactly) {
    testing_support::TempDataFolder data;
    LanguageFile file;
    file.maxLanguages = 3;
    // The first text holds a backslash followed by the letter n. Unless the writer escapes the
    // backslash itself, it would come back as a line break.
    file.texts = {{1, QStringLiteral("a\\n is not a line break")},
                  {2, QStringLiteral("\t\r\n\\")},
                  {700, QStringLiteral("Привет")}};
    const QString path = data.filePath(QStringLiteral("Languages.lng"));
    ASSERT_TRUE(writeLanguageFile(path, file));
    const LanguageFileReadResult read = readLanguageFile(path);
    ASSERT_TRUE(read.file) << read.error.toStdString();
    EXPECT_EQ(*read.file, file);
}

TEST(LanguageFile, AFileOfExactlyTheSizeLimitLoads) {
    QByteArray bytes("VELMOR-LANGUAGES 1\n0\t");
    // The start takes 21 bytes, 19 for the header line and 2 for the id and tab. Filling with the
    // limit minus 22 leaves room for just the closing line break.
    bytes += QByteArray(LanguageFile::kMaxFileSize - bytes.size() - 1, 'a');
    bytes += '\n';
    ASSERT_EQ(bytes.size(), LanguageFile::kMaxFileSize);
    EXPECT_TRUE(parseLanguageFile(bytes).file);
}

TEST(LanguageFile, AMissingFileIsReportedWithoutALine) {
    testing_support::TempDataFolder data;
    const LanguageFileReadResult read = readLanguageFile(data.filePath(QStringLiteral("no.lng")));
    EXPECT_FALSE(read.file);
    EXPECT_EQ(read.line, 0);
    EXPECT_FALSE(read.error.isEmpty());
}

TEST(LanguageFile, ContentOutsideTheFormatIsNotWritten) {
    struct Case {
        const char* name;
        LanguageFile file;
    };
    LanguageFile oversized;
    // Each text is 3 MiB of one-byte characters, so two would still fit in 8 MiB and the third
    // takes the total to 9 MiB.
    oversized.texts = {{0, QString(3 * 1024 * 1024, u'a')},
                       {1, QString(3 * 1024 * 1024, u'b')},
                       {2, QString(3 * 1024 * 1024, u'c')}};
    // The product case fails on 3 x 30000 = 90000, whereas the 2 x 32768 = 65536 of everythingFile
    // is accepted. 0xDC00 is the second half of a surrogate pair, which has no UTF-8 form alone.
    const Case cases[] = {
        {"no languages", LanguageFile{0, std::nullopt, {}}},
        {"too many languages", LanguageFile{128, std::nullopt, {}}},
        {"too many strings", LanguageFile{std::nullopt, 65537, {}}},
        {"product too large", LanguageFile{3, 30000, {}}},
        {"lone surrogate", LanguageFile{std::nullopt, std::nullopt, {{5, QString(QChar(0xDC00))}}}},
        {"larger than 8 MiB", oversized},
    };
    testing_support::TempDataFolder data;
    const QString path = data.filePath(QStringLiteral("Languages.lng"));
    // Known content is put in place first, so that a refused write which empties or replaces the
    // file shows up in the loop.
    data.writeFile(QStringLiteral("Languages.lng"), "old");
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(serializeLanguageFile(c.file, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_FALSE(writeLanguageFile(path, c.file)) << c.name;
        EXPECT_EQ(contentOf(path), QByteArray("old")) << c.name;
    }
    // The folder must hold this one name at the end, so a refused write may not leave a temporary
    // file behind either.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Languages.lng")});
}

TEST(LanguageFile, SpecialAndOversizedFilesAreRefusedBeforeTheyAreRead) {
    testing_support::TempDataFolder data;
    for (const auto& file : testing_support::makeHostileFiles(
             data.path(), QStringLiteral("Languages.lng"), LanguageFile::kMaxFileSize)) {
        const LanguageFileReadResult result = readLanguageFile(file.path);
        EXPECT_FALSE(result.file) << file.kind;
        EXPECT_TRUE(result.error.contains(file.path)) << result.error.toStdString();
    }
}

}  // namespace
