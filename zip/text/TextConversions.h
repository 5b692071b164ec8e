#pragma once

#include <QByteArray>
#include <QString>

// The conversions between the 8-bit names and comments stored in archives and the component's
// text. ANSI is Windows-1252 and OEM is 437, whatever the machine's locale, so that an archive
// reads the same everywhere.
namespace zip {

inline constexpr int kCodePageOem = 437;
inline constexpr int kCodePageAnsi = 1252;
inline constexpr int kCodePageUtf8 = 65001;

// The code pages names can be converted with here; 0 stands for ANSI and is not listed.
bool isKnownCodePage(int codePage);

// A count below 0 takes the whole input; a count beyond it is cut to its size.
// Strict UTF-8; bytes that are no valid UTF-8 are taken as ANSI.
QString FromUTF8(const QByteArray& bytes, int count = -1);
QByteArray ToUTF8(const QString& text, int count = -1);
// Bytes of `codePage`; a page not known here is taken as ANSI. Invalid UTF-8 gives empty text.
QString FromCodePage(const QByteArray& bytes, int codePage, int count = -1);
// ANSI (or OEM) bytes; each UTF-16 unit the code page lacks, both halves of a surrogate pair
// included, becomes "#$" and its four upper-case hexadecimal digits.
QByteArray ToAnsiOem(const QString& text, bool oem);

// UTF-8 shape checks over 8-bit text; see zip/engine/Utf8.h.
int UTF8SeqLen(char lead);
int UTF8Count(const QByteArray& bytes);

}  // namespace zip
