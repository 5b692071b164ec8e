/*
 * Checks lookups by section and key in an ini file of texts, with a second ini file consulted when
 * the first has no usable text. The fixture writes both files into a temporary data folder and
 * loads the translator before each test. The tests then change file names, contents or the
 * translator type and read again. This shows what a lookup takes up at once (the contents, the
 * fall-back name, the type) and what waits for the next load (the main file's name).
 */
#include <gtest/gtest.h>

#include "controls/text/TranslatorExt.h"
#include "platform/text/LanguageFile.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/WarningLog.h"

// The extended translator on ini files of texts in the data folder.
namespace {

// Keys match without regard to case, so dup=second repeats Dup, and the first value wins. The
// second [main] repeats [Main] in the same way, and its keys are not found. The byte e8 stands for
// one character by itself, not as UTF-8, and must read as U+00E8.
constexpr char kTexts[] =
    "; texts of the main window\r\n"
    "[Main]\r\n"
    "Plain=plain value\r\n"
    "Quoted=\"  quoted  \"\r\n"
    "Single='single'\r\n"
    "Unmatched=\"a'\r\n"
    "Blanks =   around   \r\n"
    "Semicolon=b;c\r\n"
    "Trailing=value ;not a comment\r\n"
    ";Commented=comment\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Marker=__|_*__!?---\r\n"
    "Accented=caff\xe8\r\n"
    "[main]\r\n"
    "Other=in a repeated section\r\n";

// Missing has no key in the main file, while Marker has one whose value counts as no text; both
// must come from here.
constexpr char kFallback[] =
    "[MAIN]\n"
    "Missing=from the fall-back\n"
    "Marker=marker from the fall-back\n";

class TranslatorExtIni : public ::testing::Test {
protected:
    void SetUp() override {
        data_.writeFile(QStringLiteral("Texts.ini"), kTexts);
        data_.writeFile(QStringLiteral("Fallback.ini"), kFallback);
        translator_.SetTranslatorType(TranslatorTypeIniFile);
        translator_.SetFileName(QStringLiteral("Texts.ini"));
        translator_.SetFallbackFileName(QStringLiteral("Fallback.ini"));
        ASSERT_TRUE(translator_.LoadLanguageLibrary());
    }

    QString read(const char* section, const char* key) {
        return translator_.GetString(QLatin1StringView(section), QLatin1StringView(key));
    }

    testing_support::TempDataFolder data_;
    TTranslatorExt translator_;
};

TEST_F(TranslatorExtIni, ReadsValuesAsTheClassLibrarysIniFileDoes) {
    struct Row {
        const char* section;
        const char* key;
        QString expected;
    };
    // Quotes are removed when both ends match, and the blanks inside them stay, whereas blanks
    // around an unquoted value go. A semicolon starts a comment at the head of a line but is plain
    // text inside a value.
    const Row rows[] = {
        {"MAIN", "PLAIN", QStringLiteral("plain value")},
        {"main", "plain", QStringLiteral("plain value")},
        {"Main", "Quoted", QStringLiteral("  quoted  ")},
        {"Main", "Single", QStringLiteral("single")},
        {"Main", "Unmatched", QStringLiteral("\"a'")},
        {"Main", "Blanks", QStringLiteral("around")},
        {"Main", "Semicolon", QStringLiteral("b;c")},
        {"Main", "Trailing", QStringLiteral("value ;not a comment")},
        {"Main", "Commented", QString()},
        {"Main", ";Commented", QString()},
        {"Main", "Dup", QStringLiteral("first")},
        {"Main", "Other", QString()},
        {"Main", "Accented", QStringLiteral("caff\u00e8")},
        {"Main", "Missing", QStringLiteral("from the fall-back")},
        {"Main", "Marker", QStringLiteral("marker from the fall-back")},
        {"Main", "Nowhere", QString()},
        {"Elsewhere", "Plain", QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(read(row.section, row.key), row.expected) << row.section << " " << row.key;
}

TEST_F(TranslatorExtIni, TheFallBackIsReadOnlyWhenItIsAnotherExistingFile) {
    // The main file itself, a file that does not exist and an empty name each count as no
    // fall-back, so Marker reads as empty rather than as its raw value.
    for (const char* fallback : {"Texts.ini", "Absent.ini", ""}) {
        translator_.SetFallbackFileName(QLatin1StringView(fallback));
        EXPECT_EQ(read("Main", "Marker"), QString()) << fallback;
        EXPECT_EQ(read("Main", "Missing"), QString()) << fallback;
    }
    translator_.SetFallbackFileName(data_.filePath(QStringLiteral("Fallback.ini")));
    EXPECT_EQ(read("Main", "Missing"), QStringLiteral("from the fall-back"));
}

TEST_F(TranslatorExtIni, EachLookupReadsTheFileAsItIsNow) {
    EXPECT_EQ(read("Main", "Plain"), QStringLiteral("plain value"));
    data_.writeFile(QStringLiteral("Texts.ini"), "[Main]\nPlain=edited\n");
    EXPECT_EQ(read("Main", "Plain"), QStringLiteral("edited"));
}

TEST_F(TranslatorExtIni, ANewFileNameIsReadFromTheNextLoad) {
    data_.writeFile(QStringLiteral("Other.ini"), "[Main]\nPlain=other file\n");
    translator_.SetFileName(QStringLiteral("Other.ini"));
    EXPECT_EQ(read("Main", "Plain"), QStringLiteral("plain value"));
    ASSERT_TRUE(translator_.LoadLanguageLibrary());
    EXPECT_EQ(read("Main", "Plain"), QStringLiteral("other file"));

    // A name that includes its folder works as well as a bare one, which is looked up in the data
    // folder.
    translator_.SetFileName(data_.filePath(QStringLiteral("Texts.ini")));
    ASSERT_TRUE(translator_.LoadLanguageLibrary());
    EXPECT_EQ(read("Main", "Plain"), QStringLiteral("plain value"));
}

TEST_F(TranslatorExtIni, AMissingOrOversizedFileHasNoKeys) {
    // Without a fall-back, the warnings counted below can come only from the main file.
    translator_.SetFallbackFileName(QString());
    for (const char* name : {"Absent.ini", ""}) {
        testing_support::WarningLog log;
        translator_.SetFileName(QLatin1StringView(name));
        // An absent file is not a load error: the load succeeds silently and the keys are simply
        // not found.
        EXPECT_TRUE(translator_.LoadLanguageLibrary()) << name;
        EXPECT_EQ(read("Main", "Plain"), QString()) << name;
        EXPECT_TRUE(log.messages.isEmpty()) << name;
    }
    QByteArray large = "[Main]\nPlain=large\n";
    // The text so far is 19 bytes, so kMaxFileSize + 1 - 19 semicolons make the file one byte too
    // large. They form a comment line, which leaves the size as the only reason for Plain not to
    // be found.
    large.append(platform::LanguageFile::kMaxFileSize + 1 - large.size(), ';');
    data_.writeFile(QStringLiteral("Large.ini"), large);
    translator_.SetFileName(QStringLiteral("Large.ini"));
    ASSERT_TRUE(translator_.LoadLanguageLibrary());
    // Created after the load, so the one warning counted belongs to the lookup.
    testing_support::WarningLog log;
    EXPECT_EQ(read("Main", "Plain"), QString());
    EXPECT_EQ(log.messages.size(), 1);
}

TEST_F(TranslatorExtIni, OnlyTheIniFileSourceAnswersBySectionAndKey) {
    EXPECT_EQ(translator_.MaxLanguages(), 0);
    // The default comes back whole; a cut to 3 would have left "def".
    EXPECT_EQ(translator_.GetString(1, QStringLiteral("default"), 3), QStringLiteral("default"));
    translator_.SetCurrentLanguage(0);
    EXPECT_EQ(translator_.GetFirstString(0), QString());
    for (const TTranslatorExtType type : {TranslatorTypeDll, TranslatorTypeIniResource,
                                          TranslatorTypeJsonResource, TranslatorTypeJsonFile}) {
        translator_.SetTranslatorType(type);
        EXPECT_EQ(read("Main", "Plain"), QString()) << type;
    }
}

}  // namespace
