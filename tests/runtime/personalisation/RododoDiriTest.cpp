/*
 * Loads the built personalisation library from a temporary data folder and checks what it answers:
 * an edition number for a masked identifier and a PNG picture for a name. The fixture copies the
 * library into the folder and then loads it from there, so the copy has to come first. One test
 * swaps in libraries that lack an entry point, and the last one compares the identifier in the
 * built program folder with the edition of the build.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <string>

#include "controls/painted/buttons/LanguageGlyphName.h"
#include "controls/text/Translator.h"
#include "device/files/settings/AutorunFile.h"
#include "device/modules/personalisation/Personalisation.h"
#include "device/modules/personalisation/PersonalisationLibrary.h"
#include "runtime/personalisation/DemoBrands.h"
#include "runtime/personalisation/Editions.h"
#include "tests/support/TempDataFolder.h"

namespace {

using testing_support::TempDataFolder;

const QString kLibraryFile = QStringLiteral("RododoDiri.so");

class RododoDiri : public ::testing::Test {
protected:
    void SetUp() override {
        install(VELMOR_RODODIRI_LIBRARY);
        QString error;
        library_ = PersonalisationLibrary::load(
            QString::fromLatin1(PersonalisationLibrary::kDllName), error);
        ASSERT_TRUE(library_) << error.toStdString();
    }

    // QFile::copy does not overwrite, so an earlier copy is removed first; removing a file that is
    // not there just returns false. The ASSERT leaves only this function, so the caller goes on
    // after a failure.
    void install(const char* builtFile) const {
        QFile::remove(data_.filePath(kLibraryFile));
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(builtFile), data_.filePath(kLibraryFile)))
            << builtFile;
    }

    // The library expects the masked form, so the identifier is masked here before the call. If
    // masking fails, the result is -1, which matches no edition and makes the caller's comparison
    // fail too. EXPECT is used since an ASSERT cannot return from a function with a result.
    int editionOf(const QString& persData) const {
        const auto masked = maskedPersData(persData);
        EXPECT_TRUE(masked) << persData.toStdString();
        return masked ? library_->getPersFromGuid()(masked->data(), "") : -1;
    }

    // Members are destroyed in reverse order, so the library is released before the folder that
    // holds its file goes away. Swapping these two lines would reverse that.
    TempDataFolder data_;
    std::unique_ptr<PersonalisationLibrary> library_;
};

TEST_F(RododoDiri, EachKnownIdentifierGivesItsEditionAndAnyOtherGivesZero) {
    const auto& identifiers = personalisation::kEditionIdentifiers;
    // The position in the table is the edition number, so the identifier at index 0 gets the same
    // answer as an unknown one. Matching is case-sensitive, which the lower-case call checks.
    for (std::size_t edition = 0; edition < identifiers.size(); ++edition) {
        const QString identifier = QString::fromLatin1(identifiers[edition].data(),
                                                       qsizetype(identifiers[edition].size()));
        EXPECT_EQ(editionOf(identifier), int(edition)) << edition;
        EXPECT_EQ(editionOf(identifier.toLower()), 0) << edition;
    }
    EXPECT_EQ(editionOf(QStringLiteral("A81C4E07-92D3-4F6B-8E25-7C39B0D1F64B")), 0);

    // The identifier as it stands, unmasked.
    std::string plain(identifiers[1]);
    EXPECT_EQ(library_->getPersFromGuid()(plain.c_str(), ""), 0);
    // A 0 inside the masked bytes makes them short.
    personalisation::MaskedIdentifier cut = *maskedPersData(
        QString::fromLatin1(identifiers[1].data(), qsizetype(identifiers[1].size())));
    cut[20] = '\0';
    // The bytes are passed as a C string, so a 0 at index 20 leaves only the 20 bytes before it.
    EXPECT_EQ(library_->getPersFromGuid()(cut.data(), ""), 0);
    EXPECT_EQ(library_->getPersFromGuid()("", ""), 0);
}

TEST_F(RododoDiri, EveryLanguageHasAGlyphAndEveryDemoBrandA50By50Logo) {
    TTranslator translator;
    // section with 0 and -2 keeps everything up to the last slash, so a path like /a/b/file
    // becomes /a/b and the translator looks beside the languages file.
    translator.SetDllName(QStringLiteral(VELMOR_LANGUAGES_FILE).section(u'/', 0, -2) +
                          QStringLiteral("/Languages.dll"));
    ASSERT_TRUE(translator.LoadLanguageLibrary());
    ASSERT_GE(translator.MaxLanguages(), 2);
    for (qint32 language = 0; language < translator.MaxLanguages(); ++language) {
        // The picture name is derived from the language's first string, so a language added to the
        // file without a matching glyph in the library fails here.
        const QString name = controls::languageGlyphName(translator.GetFirstString(language));
        SCOPED_TRACE(name.toStdString());
        const QImage glyph = QImage::fromData(library_->bitmap(name), "PNG");
        EXPECT_FALSE(glyph.isNull());
    }
    for (const std::string_view brand : personalisation::kDemoBrands) {
        // Logos are asked for by the brand's upper-case name.
        const QString name = QString::fromLatin1(brand.data(), qsizetype(brand.size())).toUpper();
        SCOPED_TRACE(name.toStdString());
        const QImage logo = QImage::fromData(library_->bitmap(name), "PNG");
        EXPECT_EQ(logo.size(), QSize(personalisation::kLogoSize, personalisation::kLogoSize));
    }
    // A name without a picture gives an empty array, which callers can test for without decoding
    // it.
    EXPECT_TRUE(library_->bitmap(QStringLiteral("Alvora")).isEmpty());
    EXPECT_TRUE(library_->bitmap(QStringLiteral("KLINGON")).isEmpty());
}

TEST_F(RododoDiri, ALibraryWithoutAnEntryPointOrFileDoesNotLoad) {
    struct Case {
        const char* library;
        const char* missing;
    } cases[] = {
        {VELMOR_TEST_LIBRARY_WITHOUT_GET_PERS, "_GetPersFromGuid"},
        {VELMOR_TEST_LIBRARY_WITHOUT_BITMAP, "_GetBitmapPng"},
        {nullptr, "does not exist"},
    };
    // The library loaded by SetUp is let go before its file is removed and replaced below.
    library_.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // For the case without a library this leaves the folder empty of it, which is what the
        // "does not exist" error needs.
        QFile::remove(data_.filePath(kLibraryFile));
        if (c.library)
            install(c.library);
        QString error;
        // The name ends in .dll although the installed file is RododoDiri.so, so load has to find
        // the one from the other. The error must name what was missing.
        EXPECT_EQ(PersonalisationLibrary::load(QStringLiteral("RododoDiri.dll"), error), nullptr);
        EXPECT_TRUE(error.contains(QLatin1StringView(c.missing))) << error.toStdString();
    }
}

TEST_F(RododoDiri, TheBuiltProgramFolderCarriesTheIdentifierOfTheBuildsEdition) {
    // The identifier is read from the program folder that the build produced and then goes through
    // the same masking and lookup as the others.
    const std::optional<QString> identifier =
        readAutorunIdentifier(QStringLiteral(VELMOR_PROGRAM_FOLDER));
    ASSERT_TRUE(identifier);
    EXPECT_EQ(editionOf(*identifier), VELMOR_EDITION);
}

}  // namespace
