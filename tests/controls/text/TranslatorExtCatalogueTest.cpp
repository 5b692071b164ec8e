#include <gtest/gtest.h>

#include <QFileInfo>

#include "controls/text/Translator.h"
#include "device/modules/TextNumbers.h"
#include "tests/controls/text/CatalogueResource.h"

// The catalogue built into the program as a JSON text resource gives the texts of the language
// library compiled from it.
namespace {

TEST(TranslatorExtCatalogue, GivesTheLanguageLibrarysTexts) {
    TTranslator library;
    library.SetDllName(QFileInfo(QStringLiteral(VELMOR_LANGUAGES_FILE)).absolutePath() +
                       QStringLiteral("/Languages.dll"));
    ASSERT_TRUE(library.LoadLanguageLibrary());

    TTranslatorExt translator;
    ASSERT_TRUE(catalogue_resource::load(translator));
    ASSERT_EQ(translator.MaxLanguages(), library.MaxLanguages());

    for (qint32 language = 0; language < translator.MaxLanguages(); ++language) {
        library.SetLinguaCorrente(language);
        translator.SetCurrentLanguage(language);
        for (const qint32 number : texts::kAll)
            EXPECT_EQ(translator.GetString(number, 0), library.GetString(number, 0))
                << "text " << number << " of language " << language;
        EXPECT_EQ(translator.GetFirstString(language), library.GetFirstString(language));
    }
}

}  // namespace
