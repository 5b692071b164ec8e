#include "controls/text/BuiltInTexts.h"

#include <QFile>

namespace controls {

const platform::LanguageFile& builtInTexts() {
    static const platform::LanguageFile texts = [] {
        // The build puts the file there; without it the program still runs, with blank texts.
        QFile file(QStringLiteral(":/texts/Languages.lng"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("The program's built-in texts are missing");
            return platform::LanguageFile{};
        }
        platform::LanguageFileReadResult read = platform::parseLanguageFile(file.readAll());
        if (!read.file) {
            qWarning("The program's built-in texts are not valid: %ls",
                     qUtf16Printable(read.error));
            return platform::LanguageFile{};
        }
        return std::move(*read.file);
    }();
    return texts;
}

}  // namespace controls
