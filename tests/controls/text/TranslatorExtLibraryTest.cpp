/*
 * Checks the extended translator on compiled language libraries, using the first translator as the
 * reference for the same file. The fixture writes a library into its own folder, sets the library
 * name and loads it, so a test can replace one library by another and see what remains of the
 * earlier one. Lookups need both counts from the file, the languages and the strings per language,
 * since text n of language l has the id l * strings + n. Failed loads and changes of type must
 * leave no earlier text within reach.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <vector>

#include "controls/text/Translator.h"
#include "controls/text/TranslatorExt.h"
#include "platform/text/LanguageFile.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/WarningLog.h"

// The extended translator on language libraries, against the first translator on the same files.
namespace {

using platform::LanguageFile;

// No test sets the library type before its first load, so the fixture relies on it being the type
// of a new translator.
class TranslatorExtLibrary : public ::testing::Test {
protected:
    // Writes the library into a folder of its own and returns the name the program gives it.
    QString library(const QString& folder, const LanguageFile& file) const {
        QDir().mkpath(data_.filePath(folder));
        EXPECT_TRUE(platform::writeLanguageFile(
            data_.filePath(folder + QStringLiteral("/Languages.lng")), file));
        // The program names the library with .dll, while the texts are in the .lng file beside it;
        // the translator has to get from one to the other.
        return data_.filePath(folder + QStringLiteral("/Languages.dll"));
    }

    bool load(const QString& dllName) {
        translator_.SetDllName(dllName);
        return translator_.LoadLanguageLibrary();
    }

    void SetUp() override {
        // Records the numbers passed to the handler, for the check in TearDown.
        translator_.OnMissingString = [this](TTranslatorExt&, qint32 number, QString&) {
            handlerCalls_.push_back(number);
        };
    }
    // Holds after each test, including those that look up absent texts: a miss gives the default
    // or an empty text without calling the handler.
    void TearDown() override { EXPECT_TRUE(handlerCalls_.empty()); }

    testing_support::TempDataFolder data_;
    TTranslatorExt translator_;
    std::vector<qint32> handlerCalls_;
};

TEST_F(TranslatorExtLibrary, GivesTheFirstTranslatorsTexts) {
    // With 300 strings per language, id 301 is text 1 of language 1 and id 599 is its text 299,
    // the last one. Id 3 is present but empty, and ids 5, 6 and 300 are longer than the lookups
    // return.
    const LanguageFile file{2,
                            300,
                            {{0, QStringLiteral("&Italiano")},
                             {1, QStringLiteral("uno")},
                             {3, QString()},
                             {5, QString(2100, u'x')},
                             {6, QString(1998, u'y') + QStringLiteral("\U0001F600")},
                             {299, QStringLiteral("ultimo")},
                             {300, QString(300, u'E')},
                             {301, QStringLiteral("one")},
                             {305, QStringLiteral("five")},
                             {599, QStringLiteral("last")}}};
    const QString name = library(QStringLiteral("a"), file);
    ASSERT_TRUE(load(name));
    EXPECT_EQ(translator_.MaxLanguages(), 2);
    EXPECT_EQ(translator_.MaxStrings(), 300);
    TTranslator first;
    first.SetDllName(name);
    ASSERT_TRUE(first.LoadLanguageLibrary());

    for (qint32 language = 0; language < 2; ++language) {
        translator_.SetCurrentLanguage(language);
        first.SetLinguaCorrente(language);
        // Runs past both ends of 0 to 299, so the two translators must also agree on numbers
        // outside the range.
        for (qint32 number = -2; number < 302; ++number) {
            for (const qint32 maxLen : {0, 3}) {
                EXPECT_EQ(translator_.GetString(number, QStringLiteral("default"), maxLen),
                          first.GetString(number, QStringLiteral("default"), maxLen))
                    << language << " " << number << " " << maxLen;
            }
        }
        EXPECT_EQ(translator_.GetFirstString(language), first.GetFirstString(language));
    }
    translator_.SetCurrentLanguage(0);
    // A text is limited to 1999 units even when no cut is asked for, so 2100 come back as 1999.
    EXPECT_EQ(translator_.GetString(5, 0).size(), 1999);
    // 1998 letters and a pair make 2000 units. The limit of 1999 would keep half of the pair, so
    // the whole pair is dropped.
    EXPECT_EQ(translator_.GetString(6, 0), QString(1998, u'y')) << "the pair is not split";
    // An empty entry counts as missing and gives the default.
    EXPECT_EQ(translator_.GetString(3, QStringLiteral("default"), 0), QStringLiteral("default"));
    // The first text has a lower limit of its own, 254 units, and the 300 letters are cut to that.
    EXPECT_EQ(translator_.GetFirstString(1), QString(254, u'E'));
}

TEST_F(TranslatorExtLibrary, AMissingCountLeavesItZero) {
    // The count that is present is still kept although the load fails, so MaxLanguages alone does
    // not tell whether there are texts.
    const LanguageFile withoutMaxStrings{2, std::nullopt, {{0, QStringLiteral("Italiano")}}};
    ASSERT_FALSE(load(library(QStringLiteral("a"), withoutMaxStrings)));
    EXPECT_EQ(translator_.MaxLanguages(), 2);
    EXPECT_EQ(translator_.MaxStrings(), 0);
    EXPECT_EQ(translator_.GetFirstString(0), QString());
    EXPECT_EQ(translator_.GetString(0, QStringLiteral("default"), 3), QStringLiteral("default"));

    // The reverse case, loaded over the one above: MaxLanguages must drop from 2 to 0 and not keep
    // its earlier value.
    const LanguageFile withoutMaxLanguages{std::nullopt, 10, {{0, QStringLiteral("Italiano")}}};
    ASSERT_FALSE(load(library(QStringLiteral("b"), withoutMaxLanguages)));
    EXPECT_EQ(translator_.MaxLanguages(), 0);
    EXPECT_EQ(translator_.MaxStrings(), 10);
    // Text 0 is in the file but cannot be reached without a language count. The default is not cut
    // to 3.
    for (const qint32 number : {0, 1, 10})
        EXPECT_EQ(translator_.GetString(number, QStringLiteral("default"), 3),
                  QStringLiteral("default"));
    EXPECT_EQ(translator_.GetFirstString(0), QString());
}

TEST_F(TranslatorExtLibrary, ANewNameTakesEffectAtTheNextLoad) {
    const QString first = library(QStringLiteral("a"), {1, 10, {{1, QStringLiteral("first")}}});
    const QString second = library(QStringLiteral("b"), {1, 10, {{1, QStringLiteral("second")}}});
    ASSERT_TRUE(load(first));
    translator_.SetDllName(second);
    // The loaded library goes on answering until the next load.
    EXPECT_EQ(translator_.GetString(1, 0), QStringLiteral("first"));
    ASSERT_TRUE(translator_.LoadLanguageLibrary());
    EXPECT_EQ(translator_.GetString(1, 0), QStringLiteral("second"));
}

// Lookups follow the type as it is when they are made, and find no source of the new type.
TEST_F(TranslatorExtLibrary, ATypeChangedAfterTheLoadFindsNoSourceOfItsKind) {
    ASSERT_TRUE(load(library(QStringLiteral("a"), {2, 10, {{1, QStringLiteral("one")}}})));
    translator_.SetTranslatorType(TranslatorTypeJsonResource);
    // The JSON type answers a missing text with an empty one and ignores the default, unlike the
    // library type below.
    EXPECT_EQ(translator_.GetString(1, QStringLiteral("default"), 0), QString());
    EXPECT_EQ(translator_.GetFirstString(0), QString());

    translator_.SetResName(QStringLiteral("ENTRIES"));
    // After this load the library's text 1 must be out of reach, so returning to the library type
    // gives the default and not "one".
    ASSERT_TRUE(translator_.LoadLanguageLibrary(
        std::vector<t_LanguageCode>{{QStringLiteral("ita"), true}}));
    translator_.SetTranslatorType(TranslatorTypeDll);
    EXPECT_EQ(translator_.GetString(1, QStringLiteral("default"), 3), QStringLiteral("default"));
    EXPECT_EQ(translator_.GetFirstString(0), QString());
}

TEST_F(TranslatorExtLibrary, AFileThatIsNoLibraryLoadsNothingAndIsReported) {
    const QString name = library(QStringLiteral("a"), {1, 10, {{1, QStringLiteral("first")}}});
    ASSERT_TRUE(load(name));
    // Overwrites the file already loaded, so the name stays valid and only the contents are wrong.
    data_.writeFile(QStringLiteral("a/Languages.lng"), "not a language library\n");
    testing_support::WarningLog log;
    EXPECT_FALSE(translator_.LoadLanguageLibrary());
    EXPECT_EQ(log.messages.size(), 1);
    // The failed load also drops the library loaded before, so text 1 no longer reads as "first".
    EXPECT_EQ(translator_.MaxLanguages(), 0);
    EXPECT_EQ(translator_.GetString(1, QStringLiteral("default"), 0), QStringLiteral("default"));
}

}  // namespace
