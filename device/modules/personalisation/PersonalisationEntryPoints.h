#pragma once

// The contract between the program and its personalisation library "RododoDiri.dll". The library
// is built apart from the program and links nothing but the C++ runtime, so this header holds
// nothing but the standard library.

#include <array>
#include <cstddef>
#include <string_view>

// The edition of the installation whose identifier `maskedIdentifier` holds: 36 masked bytes
// and a terminating 0. `reserved` is always "". An identifier the library does not know gives 0.
using TGetPersFromGuid = int (*)(const char* maskedIdentifier, const char* reserved);
// The PNG picture named `name` (a language's glyph or a brand's logo, by its upper-case name),
// owned by the library and valid while it is loaded; null, with `size` untouched, when there is
// no such picture.
using TGetBitmapPng = const unsigned char* (*)(const char* name, std::size_t* size);

namespace personalisation {

inline constexpr char kGetPersFromGuidExport[] = "_GetPersFromGuid";
inline constexpr char kGetBitmapPngExport[] = "_GetBitmapPng";

inline constexpr std::size_t kIdentifierLength = 36;

// Every byte has its high bit set, so that no character of an identifier written in ASCII
// masks to the terminating 0.
inline constexpr std::array<unsigned char, kIdentifierLength> kIdentifierMask = {
    0xA7, 0xC3, 0x9E, 0xF1, 0xB4, 0x8D, 0xE2, 0x95, 0xCA, 0xBF, 0x81, 0xD6,
    0xEC, 0x9A, 0xF7, 0xA3, 0xC8, 0xB1, 0x8F, 0xDE, 0x94, 0xE9, 0xAD, 0xC5,
    0xF2, 0x87, 0xBA, 0xD1, 0x99, 0xE4, 0xAF, 0xCD, 0x83, 0xF8, 0xB6, 0x9C};

// What _GetPersFromGuid takes: the identifier's bytes combined with the mask, then 0.
using MaskedIdentifier = std::array<char, kIdentifierLength + 1>;

// Masking twice gives the bytes back, so the library unmasks with the same call. `bytes` must
// hold exactly kIdentifierLength bytes.
constexpr MaskedIdentifier maskIdentifier(std::string_view bytes) {
    MaskedIdentifier masked{};
    for (std::size_t i = 0; i < kIdentifierLength; ++i)
        masked[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ kIdentifierMask[i]);
    return masked;
}

}  // namespace personalisation
