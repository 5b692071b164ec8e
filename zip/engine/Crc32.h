#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The CRC-32 of zip archives (reflected, polynomial 0xEDB88320). Standard C++ only, shared by
// the component and the engine library; the component does not link zlib for it.
namespace zip::engine {

namespace detail {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

}  // namespace detail

// Continues `crc` (0 for a fresh start) over `count` bytes; no block or no bytes leave it as it
// is, so a value can be carried across calls.
constexpr std::uint32_t UpdateCRC32(const std::uint8_t* bytes, std::ptrdiff_t count,
                                    std::uint32_t crc) {
    if (bytes == nullptr || count <= 0)
        return crc;
    std::uint32_t c = ~crc;
    for (std::ptrdiff_t i = 0; i < count; ++i)
        c = detail::kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

}  // namespace zip::engine
