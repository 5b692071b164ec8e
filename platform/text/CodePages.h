#pragma once

#include <QByteArray>
#include <QStringView>

namespace platform {

inline constexpr int kCodePageWindows1252 = 1252;
inline constexpr int kCodePageUtf8 = 65001;

// Whether text can be converted to `codePage` here: Windows-1252 and UTF-8.
bool isSupportedCodePage(int codePage);

// `text` in `codePage` (a supported one), each character the code page lacks and each lone
// surrogate becoming "?". The result stops before the first character whose bytes would pass
// `maxBytes`, so a character is never split.
QByteArray encodeForCodePage(QStringView text, int codePage, qsizetype maxBytes);

}  // namespace platform
