#include <gtest/gtest.h>

#include <QFileInfo>
#include <set>
#include <vector>

#include "controls/text/BuiltInTexts.h"
#include "controls/text/Translator.h"
#include "device/modules/TextNumbers.h"
#include "platform/text/LanguageFile.h"

// The language library built from the catalogue, as the program reads it.
namespace {

const std::set<qint32> kListed(texts::kAll.begin(), texts::kAll.end());

class TextCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        translator_.OnMissingString = [this](TTranslator&, qint32 number, QString&) {
            missing_.push_back(number);
        };
        translator_.SetDllName(QFileInfo(QStringLiteral(VELMOR_LANGUAGES_FILE)).absolutePath() +
                               QStringLiteral("/Languages.dll"));
        ASSERT_TRUE(translator_.LoadLanguageLibrary());
    }

    TTranslator translator_;
    std::vector<qint32> missing_;
};

TEST_F(TextCatalogue, EveryListedNumberHasATextInEveryLanguage) {
    EXPECT_EQ(translator_.MaxLanguages(), 2);
    EXPECT_GE(translator_.MaxStrings(), 412);
    for (qint32 language = 0; language < translator_.MaxLanguages(); ++language) {
        translator_.SetLinguaCorrente(language);
        // Texts 1 and 2 are menu captions, so the defaults stay.
        EXPECT_EQ(translator_.Charset(), 1) << language;
        EXPECT_EQ(translator_.CodePage(), 1252) << language;
        for (const qint32 number : kListed)
            EXPECT_FALSE(translator_.GetString(number, 0).isEmpty())
                << "text " << number << " of language " << language;
        EXPECT_TRUE(translator_.GetString(texts::mainWindow::kZul312NBrand, 0)
                        .startsWith(QLatin1StringView("Zul312N")))
            << language;
        for (const qint32 filter : {texts::scopeWindow::kAcquisitionToConvertFilter,
                                    texts::scopeWindow::kLoadAcquisitionFilter})
            EXPECT_TRUE(translator_.GetString(filter, 0).endsWith(QLatin1StringView("|*.mlx")))
                << filter << " of language " << language;
    }
    EXPECT_TRUE(missing_.empty());
}

TEST_F(TextCatalogue, ItalianComesFirstAndTheNamesMatchTheFlagPictures) {
    const std::pair<qint32, const char*> flags[] = {{0, "ITALIANO"}, {1, "ENGLISH"}};
    for (const auto& [language, picture] : flags) {
        QString name = translator_.GetFirstString(language);
        name.remove(name.indexOf(u'&'), 1);
        EXPECT_EQ(name.toUpper(), QLatin1StringView(picture));
    }
}

TEST_F(TextCatalogue, HoldsNoTextForANumberTheProgramDoesNotUse) {
    const platform::LanguageFileReadResult read =
        platform::readLanguageFile(QStringLiteral(VELMOR_LANGUAGES_FILE));
    ASSERT_TRUE(read.file) << read.error.toStdString();
    for (const auto& [id, text] : read.file->texts)
        EXPECT_TRUE(kListed.count(id % translator_.MaxStrings())) << "id " << id;
}

TEST_F(TextCatalogue, IsBuiltIntoTheProgramAsItIsShipped) {
    const platform::LanguageFileReadResult read =
        platform::readLanguageFile(QStringLiteral(VELMOR_LANGUAGES_FILE));
    ASSERT_TRUE(read.file) << read.error.toStdString();
    EXPECT_TRUE(controls::builtInTexts() == *read.file);
}

// A single "&" underlines the next letter, so it belongs only where the control takes an access
// key; the grid dialogs receive their texts as name=text lines, which a line break would split.
TEST_F(TextCatalogue, AccessKeysAndLineBreaksOnlyWhereTheControlsTakeThem) {
    const std::set<qint32> accessKeys{
        texts::language::kName,         texts::language::kCharset,
        texts::language::kCodePage,     texts::mainCaptions::kLanguageMenu,
        texts::gridDialogs::kOk,        texts::gridDialogs::kCancel,
        texts::gridDialogs::kAbsolute,  texts::gridDialogs::kRelative,
        texts::gridDialogs::kPercentage};
    for (qint32 language = 0; language < translator_.MaxLanguages(); ++language) {
        translator_.SetLinguaCorrente(language);
        for (const qint32 number : kListed) {
            QString text = translator_.GetString(number, 0);
            text.remove(QLatin1StringView("&&"));
            EXPECT_EQ(text.count(u'&'), accessKeys.count(number) ? 1 : 0)
                << "text " << number << " of language " << language;
            EXPECT_FALSE(text.contains(u'\n')) << "text " << number << " of language " << language;
        }
    }
}

}  // namespace
