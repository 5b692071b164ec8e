#pragma once

#include <QString>
#include <optional>

#include "platform/text/LanguageFile.h"

// What both translators share of the language library: how it is found and read, and how a text
// is fetched from it as the system's string loader would.
namespace controls {

// Resource ids run from 0 to this.
inline constexpr qint64 kLastResourceId = 65535;

// The language library that `dllName` names, mapped to its file as the program's run-time
// libraries are. An empty name loads nothing; a file that is no language library loads nothing
// and is reported in the log.
std::optional<platform::LanguageFile> loadLanguageLibrary(const QString& dllName);

// The first `count` UTF-16 units of `text`, one fewer when the cut would split a surrogate pair.
QString leftUnits(const QString& text, qsizetype count);
// A text fetched with maxLen: cut to maxLen units when maxLen > 0, else whole.
QString cutToMaxLen(const QString& text, qint32 maxLen);

// The text stored under resource `id`, cut to `maxUnits`; empty when the id lies outside the
// resource ids or the library holds no text there.
QString libraryText(const platform::LanguageFile& library, qint64 id, qsizetype maxUnits);

}  // namespace controls
