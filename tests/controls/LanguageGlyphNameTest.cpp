/*
 * Checks the two texts derived from a language's menu name: the hint, and the upper-case glyph
 * name.
 */
#include <gtest/gtest.h>

#include "controls/LanguageGlyphName.h"

namespace {

TEST(LanguageGlyphName, DropsTheFirstAmpersandOnlyAndGoesThroughEightBitText) {
    // The letter ç survives the eight-bit step, while each of the eight Greek letters becomes a
    // question mark. "&&Dansk" loses one ampersand and keeps the other.
    struct Case {
        QString name;
        const char16_t* hint;
        const char16_t* glyph;
    } cases[] = {
        {QStringLiteral("&Italiano"), u"Italiano", u"ITALIANO"},
        {QStringLiteral("English"), u"English", u"ENGLISH"},
        {QStringLiteral("Fran&çais"), u"Français", u"FRANÇAIS"},
        {QStringLiteral("&&Dansk"), u"&Dansk", u"&DANSK"},
        {QStringLiteral("&Ελληνικά"), u"????????", u"????????"},
        {QString(), u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(controls::languageHint(c.name), QString::fromUtf16(c.hint));
        EXPECT_EQ(controls::languageGlyphName(c.name), QString::fromUtf16(c.glyph));
    }
}

}  // namespace
