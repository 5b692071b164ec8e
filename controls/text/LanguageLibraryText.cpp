/*
 * Reads a language library from disk and fetches its texts by resource id, cut to a length in
 * UTF-16 units. A failed load is logged and comes back as an empty optional, so the caller has to
 * test the result before fetching texts from it.
 */
#include "controls/text/LanguageLibraryText.h"

#include <QtGlobal>

#include "platform/files/RuntimeLibraryNames.h"

namespace controls {

std::optional<platform::LanguageFile> loadLanguageLibrary(const QString& dllName) {
    if (dllName.isEmpty())
        return std::nullopt;
    const QString path = platform::runtimeFilePath(dllName);
    platform::LanguageFileReadResult read = platform::readLanguageFile(path);
    if (read.file)
        return std::move(read.file);
    if (read.line > 0) {
        qWarning("Language library \"%ls\" is not valid, line %lld: %ls", qUtf16Printable(path),
                 qlonglong(read.line), qUtf16Printable(read.error));
    } else {
        qWarning("Language library \"%ls\" cannot be loaded: %ls", qUtf16Printable(path),
                 qUtf16Printable(read.error));
    }
    return std::nullopt;
}

QString leftUnits(const QString& text, qsizetype count) {
    if (text.size() <= count)
        return text;
    // The text is longer than count here, so the unit at count exists. With a surrogate pair at
    // units 3 and 4, a count of 4 becomes 3.
    if (count > 0 && text.at(count - 1).isHighSurrogate() && text.at(count).isLowSurrogate())
        --count;
    return text.left(count);
}

QString cutToMaxLen(const QString& text, qint32 maxLen) {
    return maxLen > 0 ? leftUnits(text, maxLen) : text;
}

QString libraryText(const platform::LanguageFile& library, qint64 id, qsizetype maxUnits) {
    if (id < 0 || id > kLastResourceId)
        return {};
    // The range is tested first because narrowing to 16 bits would turn id 65536 into 0.
    const auto found = library.texts.find(quint16(id));
    if (found == library.texts.end())
        return {};
    return leftUnits(found->second, maxUnits);
}

}  // namespace controls
