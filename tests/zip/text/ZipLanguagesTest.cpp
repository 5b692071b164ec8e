/*
 * Checks the choice of a message language, the texts loaded under it, and the details reported
 * about each language. The selected language and Qt's default locale are shared by the whole
 * process, so the fixture resets both after each test. Languages come from a resource built into
 * the test executable, listed in the order US, IT, DE, with DE damaged on purpose.
 */
#include "zip/text/ZipLanguages.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QtGlobal>

#include "zip/text/ZipMessages.h"

// The resources of the test executable, so that one test can run without its language resource.
inline void dropLanguageResource() {
    // Qt's resource macros must be used outside any namespace, so both helpers stand before the
    // unnamed one.
    Q_CLEANUP_RESOURCE(velmor_zip_test_languages);
}
inline void restoreLanguageResource() {
    Q_INIT_RESOURCE(velmor_zip_test_languages);
}

namespace {

using namespace zip;

class ZipLanguages : public ::testing::Test {
protected:
    ~ZipLanguages() override {
        SetZipMsgLanguage(QStringLiteral("none"));
        QLocale::setDefault(previous_);
    }

    // Takes the default locale as the fixture is built, before a test body can change it.
    QLocale previous_;
};

TEST_F(ZipLanguages, SelectsByNameIdOrTheUsersLocale) {
    struct Row {
        QString wanted;
        QString selected;
        QString yes;
    };
    // Fixes what "*" resolves to, whatever the machine's own locale is.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Spaces in front and letter case are ignored, and a longer name may start with the code.
    // Numbers are Windows language ids: 1040 is 0x0410, and 16 is 0x10, the primary language
    // without its country. A name that matches nothing drops the earlier selection, so the
    // built-in texts return.
    const Row rows[] = {
        {" us", "US", "Yes (US)"},  {"us-english", "US", "Yes (US)"},
        {"1040", "IT", "&S\u00EC"}, {"16", "IT", "&S\u00EC"},
        {"*", "IT", "&S\u00EC"},    {"1033", "US", "Yes (US)"},
        {"DE", "", "&Yes"},  // a damaged block selects nothing
        {"FR", "", "&Yes"},         {"U", "", "&Yes"},
        {"7US", "", "&Yes"},  // a name never starts with a digit
        {"0", "", "&Yes"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SetZipMsgLanguage(row.wanted), row.selected) << row.wanted.toStdString();
        EXPECT_EQ(LoadZipStr(10220), row.yes) << row.wanted.toStdString();
        EXPECT_EQ(LoadZipStr(10221), QStringLiteral("&No")) << row.wanted.toStdString();
    }
    SetZipMsgLanguage(QStringLiteral("it"));
    // An empty name selects nothing new and returns an empty string, but unlike an unknown name it
    // leaves Italian selected.
    EXPECT_EQ(SetZipMsgLanguage(QString()), QString());
    EXPECT_EQ(GetZipMsgLanguage(), QStringLiteral("IT"));
    EXPECT_EQ(LoadZipStr(10124 + 65536), QStringLiteral("Errore critico della DLL %d"));
}

TEST_F(ZipLanguages, LanguageInformation) {
    struct Row {
        QString selected;
        int index;
        int info;
        QString answer;
    };
    // Index 0 is the language in use, built-in US when none is selected; 1 to 3 are the resource's
    // entries and 4 is past the end. Info -1 asks for the name and 0 for the id. DE is still
    // listed despite its damage.
    const Row rows[] = {
        {"none", 0, -1, "US: default"}, {"none", 0, 0, "0x0409"},
        {"none", 0, 0x1001, "English"}, {"it", 0, -1, "IT"},
        {"it", 0, 0, "0x0410"},         {"it", 0, 0x1001, "Italian"},
        {"it", 0, 0x4, "italiano"},     {"it", 0, 0x2, ""},
        {"none", 1, -1, "US"},          {"none", 2, 0, "0x0410"},
        {"none", 3, -1, "DE"},          {"none", 4, -1, "><"},
        {"none", 4, 0, "><"},
    };
    for (const Row& row : rows) {
        SetZipMsgLanguage(row.selected);
        EXPECT_EQ(GetZipMsgLanguageInfo(row.index, row.info), row.answer)
            << row.selected.toStdString() << " " << row.index << " " << row.info;
    }
}

TEST_F(ZipLanguages, NoResourceMeansNoLanguage) {
    // The checks up to the restore are EXPECTs, so a failed one cannot leave later tests without
    // the resource.
    dropLanguageResource();
    EXPECT_EQ(SetZipMsgLanguage(QStringLiteral("US")), QString());
    EXPECT_EQ(GetZipMsgLanguage(), QStringLiteral("US: default"));
    EXPECT_EQ(GetZipMsgLanguageInfo(0, 0), QStringLiteral("0x0409"));
    EXPECT_EQ(GetZipMsgLanguageInfo(1, -1), QStringLiteral("><"));
    EXPECT_EQ(LoadZipStr(10220), QStringLiteral("&Yes"));
    restoreLanguageResource();
    EXPECT_EQ(SetZipMsgLanguage(QStringLiteral("US")), QStringLiteral("US"));
}

TEST(LanguageZipStr, DamagedTablesGiveNoText) {
    EXPECT_EQ(LanguageZipStr(QByteArray(), 10220), QString());
    // Numbers read from 0xFF bytes come out as -1 or the largest value, and from 0x7F bytes as
    // huge positive ones. Both must end in an empty string.
    EXPECT_EQ(LanguageZipStr(QByteArray(19, '\xFF'), 10220), QString());
    EXPECT_EQ(LanguageZipStr(QByteArray(64, '\0'), 10220), QString());
    EXPECT_EQ(LanguageZipStr(QByteArray(64, '\x7F'), 10220), QString());
}

}  // namespace
