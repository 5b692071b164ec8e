/*
 * Checks that languageHint drops the first ampersand of a language's name and that
 * languageGlyphName gives the same text in capitals, for names in several scripts.
 */
#include <gtest/gtest.h>

#include "controls/painted/buttons/LanguageGlyphName.h"

namespace {

TEST(LanguageGlyphName, DropsTheFirstAmpersandOnlyAndKeepsEveryScript) {
    // "&&Dansk" loses one ampersand and keeps the other. 中文 has no capitals, so both functions
    // return it alike.
    struct Case {
        QString name;
        const char16_t* hint;
        const char16_t* glyph;
    } cases[] = {
        {QStringLiteral("&Italiano"), u"Italiano", u"ITALIANO"},
        {QStringLiteral("English"), u"English", u"ENGLISH"},
        {QStringLiteral("Fran&çais"), u"Français", u"FRANÇAIS"},
        {QStringLiteral("&&Dansk"), u"&Dansk", u"&DANSK"},
        {QStringLiteral("&Ελληνικά"), u"Ελληνικά", u"ΕΛΛΗΝΙΚΆ"},
        {QStringLiteral("Рус&ский"), u"Русский", u"РУССКИЙ"},
        {QStringLiteral("&中文"), u"中文", u"中文"},
        {QStringLiteral("Polski &Ł"), u"Polski Ł", u"POLSKI Ł"},
        {QString(), u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(controls::languageHint(c.name), QString::fromUtf16(c.hint));
        EXPECT_EQ(controls::languageGlyphName(c.name), QString::fromUtf16(c.glyph));
    }
}

}  // namespace
