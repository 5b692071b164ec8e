#pragma once

#include <QImage>
#include <QString>

namespace mkpers {

// The glyph of a language button: a badge in a colour of its own with the language's first two
// letters. `glyphName` is the name the program asks the library for.
QImage languageGlyph(const QString& glyphName);

// A brand's 50 x 50 logo: a round emblem with the brand's initial.
QImage brandLogo(const QString& brandName);

}  // namespace mkpers
