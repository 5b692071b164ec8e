#pragma once

// The pictures of the personalisation library. Their definition is generated at build time by
// the personalisation picture tool, which draws them.

#include <cstddef>
#include <span>
#include <string_view>

namespace personalisation {

struct NamedBitmap {
    std::string_view name;
    const unsigned char* png;
    std::size_t size;
};

std::span<const NamedBitmap> embeddedBitmaps();

}  // namespace personalisation
