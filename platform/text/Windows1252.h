#pragma once

#include <string>
#include <string_view>

// The 8-bit text of data files, code page Windows-1252. Free of Qt so that the run-time
// libraries can share it. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters of the same number, so every byte survives a round trip.
namespace platform::cp1252 {

char16_t decode(unsigned char byte);
// The byte of `ch`, or '?' when the code page has no such character.
char encode(char32_t ch);

std::u16string decode(std::string_view bytes);
// Each character outside the code page (a surrogate pair counts as one) becomes "?".
std::string encode(std::u16string_view text);

}  // namespace platform::cp1252
