#pragma once

#include <QString>

namespace controls {

// The hint of a language button: the language's name (the translator's text 0 of it) without
// its first "&". Names stay in full Unicode, so that a language written in another script keeps
// a readable hint and finds its glyph.
QString languageHint(const QString& languageName);

// The name of the language's glyph in the personalisation library: its hint in upper case.
QString languageGlyphName(const QString& languageName);

}  // namespace controls
