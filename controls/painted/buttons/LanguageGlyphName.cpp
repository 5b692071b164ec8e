/*
 * Derives a language's hint and glyph name from its name: "&Deutsch" gives "Deutsch" and
 * "DEUTSCH", while "A&&B" keeps one ampersand.
 */
#include "controls/painted/buttons/LanguageGlyphName.h"

namespace controls {

QString languageHint(const QString& languageName) {
    QString hint = languageName;
    const qsizetype ampersand = hint.indexOf(u'&');
    if (ampersand >= 0)
        hint.remove(ampersand, 1);
    return hint;
}

QString languageGlyphName(const QString& languageName) {
    return languageHint(languageName).toUpper();
}

}  // namespace controls
