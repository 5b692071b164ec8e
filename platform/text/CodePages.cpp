/*
 * Encodes text as UTF-8 or Windows-1252 within a byte limit, cutting only between characters. Any
 * code page other than UTF-8 takes the Windows-1252 path, so a caller that must tell them apart
 * asks isSupportedCodePage first.
 */
#include "platform/text/CodePages.h"

#include "platform/text/Windows1252Text.h"

namespace platform {

namespace {

QByteArray encodeUtf8(QStringView text, qsizetype maxBytes) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text[i].unicode();
        // A valid surrogate pair becomes one code point and uses up two units; an unpaired half
        // becomes a question mark, since UTF-8 cannot encode it.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(ch)) {
            ch = U'?';
        }
        char bytes[4];
        qsizetype size = 0;
        if (ch < 0x80) {
            bytes[size++] = char(ch);
        } else if (ch < 0x800) {
            bytes[size++] = char(0xC0 | (ch >> 6));
            bytes[size++] = char(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            // For example, U+20AC gives E2 82 AC: its top 4 bits are 2, the next 6 are 2 and the
            // last 6 are 0x2C.
            bytes[size++] = char(0xE0 | (ch >> 12));
            bytes[size++] = char(0x80 | ((ch >> 6) & 0x3F));
            bytes[size++] = char(0x80 | (ch & 0x3F));
        } else {
            bytes[size++] = char(0xF0 | (ch >> 18));
            bytes[size++] = char(0x80 | ((ch >> 12) & 0x3F));
            bytes[size++] = char(0x80 | ((ch >> 6) & 0x3F));
            bytes[size++] = char(0x80 | (ch & 0x3F));
        }
        // Stops before a character that would not fit whole: with a limit of 4, two 3-byte
        // characters yield 3 bytes.
        if (out.size() + size > maxBytes)
            break;
        out.append(bytes, size);
    }
    return out;
}

}  // namespace

bool isSupportedCodePage(int codePage) {
    return codePage == kCodePageWindows1252 || codePage == kCodePageUtf8;
}

QByteArray encodeForCodePage(QStringView text, int codePage, qsizetype maxBytes) {
    if (codePage == kCodePageUtf8)
        return encodeUtf8(text, maxBytes);
    // One byte per character, so a cut at any byte keeps whole characters.
    return encodeWindows1252(text).left(maxBytes);
}

}  // namespace platform
