/*
 * Checks lookups by number and language in JSON text resources, where an array under LBL holds one
 * object per text, with a member per language code. A load takes a table of language codes, and
 * the position of a code in it is the language number used by later lookups. The tests follow a
 * lookup through its fall-backs, its length limit and its out-of-range cases, then the parser's
 * limits on nesting and malformed input. The last one runs loads that succeed, fail or raise on a
 * translator already in use, and checks the state each leaves behind.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <optional>
#include <stdexcept>
#include <vector>

#include "controls/text/JsonTextTable.h"
#include "controls/text/TranslatorExt.h"

// The extended translator on JSON text resources: the test's own under :/rcdata/, named after
// the fixtures in rcdata/ beside this file.
namespace {

// Language 0 is Italian and language 1 is English in the tests that use this table.
const std::vector<t_LanguageCode> kItalianEnglish{{QStringLiteral("ita"), true},
                                                  {QStringLiteral("eng"), true}};

bool loadJson(TTranslatorExt& translator, const QString& resName,
              const std::vector<t_LanguageCode>& table = kItalianEnglish) {
    // The type and the resource name must be set before the load, which is the step that reads
    // them.
    translator.SetTranslatorType(TranslatorTypeJsonResource);
    translator.SetResName(resName);
    return translator.LoadLanguageLibrary(table);
}

TEST(TranslatorExtJson, TextsFallBackToEnglishThenItalianThenTheFirstMember) {
    // The order differs from that of kItalianEnglish: here Italian is 2 and English 3, so the
    // fall-backs have to go by code and not by position.
    const std::vector<t_LanguageCode> table{{QStringLiteral("deu"), true},
                                            {QStringLiteral("xx"), true},
                                            {QStringLiteral("ita"), true},
                                            {QStringLiteral("eng"), true}};
    TTranslatorExt translator;
    ASSERT_TRUE(loadJson(translator, QStringLiteral("ENTRIES"), table));
    EXPECT_EQ(translator.MaxLanguages(), 4);

    struct Row {
        const char* what;
        qint32 number;
        qint32 language;  // deu, xx, ita, eng
        // In UTF-16 units; 0 means no limit.
        qint32 maxLen;
        QString expected;
    };
    // Text 11 is a, b, a surrogate pair, c and d, six units in all. A limit of 3 would end between
    // the halves of the pair, so the text is cut to 2 units, while a limit of 4 keeps the pair.
    // Text 5 shows that the first member serves only as the last resort: its key eng does not make
    // it the English text, and the lookup goes on to Italian.
    const Row rows[] = {
        {"an empty own text falls back to English", 1, 0, 0, QStringLiteral("english")},
        {"a code without a member falls back to English", 1, 1, 0, QStringLiteral("english")},
        {"the own text", 1, 2, 0, QStringLiteral("italiano")},
        {"English as the own text", 1, 3, 0, QStringLiteral("english")},
        {"English without its text falls straight to Italian", 2, 3, 0, QStringLiteral("italiano")},
        {"without English and Italian, the first member", 3, 0, 0, QStringLiteral("default")},
        {"a later duplicate replaces an earlier one", 4, 1, 0, QStringLiteral("second")},
        {"a first member keyed eng is only the default", 5, 1, 0, QStringLiteral("italiano")},
        {"a number reads as an empty text", 6, 3, 0, QStringLiteral("italiano")},
        {"a number as the first member reads as empty", 7, 0, 0, QString()},
        {"an element that is no object has no members", 8, 3, 0, QString()},
        {"backslash and n twice give two line feeds", 9, 3, 0, QStringLiteral("one\ntwo\nthree")},
        {"a JSON line feed stays one line feed", 10, 3, 0, QStringLiteral("one\ntwo")},
        {"the cut keeps a surrogate pair whole", 11, 3, 3, QStringLiteral("ab")},
        {"a cut after the pair keeps it", 11, 3, 4, QStringLiteral("ab\U0001F600")},
        {"no cut", 11, 3, 0, QStringLiteral("ab\U0001F600cd")},
        {"an unused number gives its note", 12, 2, 0, QStringLiteral("note of an unused number")},
    };
    for (const Row& row : rows) {
        translator.SetCurrentLanguage(row.language);
        // This default appears in none of the expected texts: for a language in the table, a text
        // that is not found reads as empty instead.
        EXPECT_EQ(translator.GetString(row.number, QStringLiteral("not from the text"), row.maxLen),
                  row.expected)
            << row.what;
    }
    // The name follows the same fall-backs, so deu and xx both show the English one.
    const QString names[] = {QStringLiteral("English"), QStringLiteral("English"),
                             QStringLiteral("Italiano"), QStringLiteral("English")};
    for (qint32 language = 0; language < 4; ++language)
        EXPECT_EQ(translator.GetFirstString(language), names[language]) << language;
}

TEST(TranslatorExtJson, ALanguageOutsideTheTableGivesTheDefaultUncut) {
    TTranslatorExt translator;
    ASSERT_TRUE(loadJson(translator, QStringLiteral("ENTRIES")));
    // The table has languages 0 and 1, so 2 is the first number past its end. Numbers that do have
    // a text, such as 1, must give the default here too, and in full although the limit is 3.
    for (const qint32 language : {3, 2, -1}) {
        translator.SetCurrentLanguage(language);
        for (const qint32 number : {-1, 0, 1, 12, 100})
            EXPECT_EQ(translator.GetString(number, QStringLiteral("default text"), 3),
                      QStringLiteral("default text"))
                << language << " " << number;
        EXPECT_EQ(translator.GetFirstString(language), QString()) << language;
    }
}

TEST(TranslatorExtJson, ANumberOutsideTheArrayGivesAnEmptyText) {
    TTranslatorExt translator;
    ASSERT_TRUE(loadJson(translator, QStringLiteral("ENTRIES")));
    translator.SetCurrentLanguage(1);
    // Here the language is valid and only the number is wrong, which gives an empty text and not
    // the default. 13 follows directly on 12, the highest number read by the rows of the fall-back
    // test.
    for (const qint32 number : {-1, 13, 100000}) {
        EXPECT_NO_THROW(
            EXPECT_EQ(translator.GetString(number, QStringLiteral("default"), 0), QString())
            << number);
        EXPECT_NO_THROW(EXPECT_EQ(translator.GetString(number, 4), QString()) << number);
    }
    // The bad numbers leave the translator usable.
    EXPECT_EQ(translator.GetString(1, 0), QStringLiteral("english"));
}

TEST(TranslatorExtJson, TheFirstLblCountsAndNothingAfterAZeroByte) {
    // A repeated LBL keeps the first array, the opposite of a repeated member inside one text,
    // where the later one wins.
    const std::pair<const char*, const char*> cases[] = {
        {"DUPLICATE-LBL", "first"},
        {"AFTER-ZERO", "before the zero"},
    };
    for (const auto& [resource, expected] : cases) {
        TTranslatorExt translator;
        ASSERT_TRUE(loadJson(translator, QLatin1StringView(resource))) << resource;
        translator.SetCurrentLanguage(1);
        EXPECT_EQ(translator.GetString(0, 0), QLatin1StringView(expected)) << resource;
    }
}

TEST(TranslatorExtJson, NestingFarBeyondTheTextsIsRefusedWithoutExhaustingTheStack) {
    // The brackets sit inside the object, the LBL array and the text's own object, so the deepest
    // point is levels + 3 containers down, 253 for the accepted case.
    const auto nested = [](int levels) {
        return QByteArray("{\"LBL\": [{\"0\": \"default\", \"x\": ") + QByteArray(levels, '[') +
               QByteArray(levels, ']') + QByteArray("}]}");
    };
    const std::unique_ptr<JsonTextTable> deep = JsonTextTable::parse(nested(250));
    ASSERT_NE(deep, nullptr);
    // Member x holds an array and not a string, so it counts as empty and the lookup falls back to
    // the first member.
    EXPECT_EQ(deep->text(0, QStringLiteral("x")), QStringLiteral("default"));
    EXPECT_EQ(JsonTextTable::parse(nested(1'000'000)), nullptr);
}

TEST(TranslatorExtJson, TheCatalogueIsBuiltIntoTheProgram) {
    QFile catalogue(QStringLiteral(":/rcdata/TEXTS"));
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    // The resource has to begin with exactly these bytes, so LBL is its first key and no blank or
    // byte order mark comes before it.
    EXPECT_TRUE(catalogue.readAll().startsWith("{\"LBL\""));
}

// Each load starts from a translator that has texts in its second language, so that the reset
// shows.
TEST(TranslatorExtJson, LoadsByTypeTableAndResource) {
    // The number of languages is a qint8, which ends at 127. A table of 128 entries is therefore
    // refused, and one of 127 is the largest that loads.
    const std::vector<t_LanguageCode> tooMany(128, {QStringLiteral("eng"), true});
    const std::vector<t_LanguageCode> mostAllowed(127, {QStringLiteral("eng"), true});
    const char* needsTable = "you must specify the LanguageCodes and the AvailableLanguages";
    struct Row {
        TTranslatorExtType type;
        const std::vector<t_LanguageCode>* table;  // null: the overload without one
        const char* resName;
        std::optional<bool> loaded;  // none: raises
        // Compared only when loaded is empty.
        const char* exception;
        qint8 maxLanguages;
        QString lookup;  // text 1 in the current language, with "default" as the default
    };
    const QString italian = QStringLiteral("italiano");
    const QString fallback = QStringLiteral("default");
    // When a resource is absent or malformed the table still counts, so the translator has 2
    // languages and text 1 reads as empty. When the type or the table is refused there are 0
    // languages, and the lookup gives the caller's default. Resource names ignore case, as
    // "entries" shows, but a leading slash is not accepted.
    const Row rows[] = {
        {TranslatorTypeDll, nullptr, "ENTRIES", false, "", 0, fallback},
        {TranslatorTypeDll, &kItalianEnglish, "ENTRIES", false, "", 0, fallback},
        {TranslatorTypeIniResource, nullptr, "ENTRIES", false, "", 0, fallback},
        {TranslatorTypeIniResource, &kItalianEnglish, "ENTRIES", false, "", 0, fallback},
        {TranslatorTypeIniFile, nullptr, "ENTRIES", true, "", 0, fallback},
        {TranslatorTypeIniFile, &kItalianEnglish, "ENTRIES", true, "", 0, fallback},
        {TranslatorTypeJsonResource, nullptr, "ENTRIES", std::nullopt, needsTable, 0, fallback},
        {TranslatorTypeJsonFile, nullptr, "ENTRIES", std::nullopt, needsTable, 0, fallback},
        {TranslatorTypeJsonFile, &kItalianEnglish, "ENTRIES", std::nullopt, "not supported", 0,
         fallback},
        {TranslatorTypeJsonResource, &kItalianEnglish, "ENTRIES", true, "", 2, italian},
        {TranslatorTypeJsonResource, &kItalianEnglish, "entries", true, "", 2, italian},
        {TranslatorTypeJsonResource, &mostAllowed, "ENTRIES", true, "", 127,
         QStringLiteral("english")},
        {TranslatorTypeJsonResource, &tooMany, "ENTRIES", false, "", 0, fallback},
        {TranslatorTypeJsonResource, &kItalianEnglish, "ABSENT", false, "", 2, QString()},
        {TranslatorTypeJsonResource, &kItalianEnglish, "", false, "", 2, QString()},
        {TranslatorTypeJsonResource, &kItalianEnglish, "/entries", false, "", 2, QString()},
        {TranslatorTypeJsonResource, &kItalianEnglish, "NOT-JSON", false, "", 2, QString()},
        {TranslatorTypeJsonResource, &kItalianEnglish, "INVALID-UTF8", false, "", 2, QString()},
        {TranslatorTypeJsonResource, &kItalianEnglish, "TRUNCATED-UTF8", false, "", 2, QString()},
        {TranslatorTypeJsonResource, &kItalianEnglish, "TOP-ARRAY", false, "", 2, QString()},
        {TranslatorTypeJsonResource, &kItalianEnglish, "WITHOUT-LBL", false, "", 2, QString()},
        {TranslatorTypeJsonResource, &kItalianEnglish, "LBL-NOT-ARRAY", false, "", 2, QString()},
    };
    for (const Row& row : rows) {
        const std::string name = std::to_string(int(row.type)) +
                                 (row.table ? " with " : " without ") + "a table, " + row.resName;
        TTranslatorExt translator;
        // This first load must succeed, or the checks for a reset would pass on a translator that
        // never held anything.
        ASSERT_TRUE(loadJson(translator, QStringLiteral("ENTRIES")));
        translator.SetCurrentLanguage(1);
        translator.SetTranslatorType(row.type);
        translator.SetResName(QLatin1StringView(row.resName));
        const auto load = [&] {
            return row.table ? translator.LoadLanguageLibrary(*row.table)
                             : translator.LoadLanguageLibrary();
        };
        if (row.loaded) {
            EXPECT_EQ(load(), *row.loaded) << name;
        } else {
            // A load that returns is a failure here, and so is an exception that is not a
            // std::runtime_error.
            try {
                load();
                ADD_FAILURE() << name << ": no exception";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), row.exception) << name;
            }
        }
        // Checked after an exception as well: a load that raises must already have cleared the
        // earlier languages.
        EXPECT_EQ(translator.MaxLanguages(), row.maxLanguages) << name;
        EXPECT_EQ(translator.MaxStrings(), 0) << name;
        // It was 1 before the load, so 0 shows that each load selects the first language again.
        EXPECT_EQ(translator.CurrentLanguage(), 0) << name;
        EXPECT_EQ(translator.GetString(1, fallback, 0), row.lookup) << name;
    }
}

}  // namespace
