/*
 * Converts between bytes and UTF-16 units through a 32-entry table for 0x80 to 0x9F and by equal
 * number elsewhere. The string forms call the single-character forms, so both follow one mapping.
 */
#include "platform/text/Windows1252.h"

#include <array>

namespace platform::cp1252 {

namespace {

// 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

char16_t decode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

char encode(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return char(ch);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // The undefined bytes stand in the table as themselves, so U+0081 returns to 0x81; U+20AC
        // is found at index 0 and gives 0x80.
        if (kHighControls[i] == ch)
            return char(0x80 + i);
    }
    return '?';
}

std::u16string decode(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    // Where char is signed, 0x80 would be negative; the cast keeps it at 128.
    for (const char b : bytes)
        text.push_back(decode(static_cast<unsigned char>(b)));
    return text;
}

std::string encode(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The pair is consumed whole to give one '?'; a lone surrogate falls through and gets its
        // own from the failed table search.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            bytes.push_back('?');
            ++i;
            continue;
        }
        bytes.push_back(encode(c));
    }
    return bytes;
}

}  // namespace platform::cp1252
