/*
 * Parses the language file in the program's Qt resources on the first call and gives every later
 * caller the same read-only texts; a missing or invalid file ends the program.
 */
#include "controls/BuiltInTexts.h"

#include <QFile>

namespace controls {

const platform::LanguageFile& builtInTexts() {
    static const platform::LanguageFile texts = [] {
        QFile file(QStringLiteral(":/texts/Languages.lng"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The program's built-in texts are missing");
        platform::LanguageFileReadResult read = platform::parseLanguageFile(file.readAll());
        if (!read.file)
            qFatal("The program's built-in texts are not valid: %ls", qUtf16Printable(read.error));
        return std::move(*read.file);
    }();
    return texts;
}

}  // namespace controls
