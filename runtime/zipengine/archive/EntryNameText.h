#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/zipengine/archive/CentralDirectory.h"

// The name an entry shows, through the decoding the component uses too (zip/engine/EntryText.h),
// with "\" between folders.
namespace zipengine {

// `encoding` is the command block's (0 lets the entry say), `codePage` the one for
// undeclared 8-bit names.
std::u16string decodeEntryName(const EntryRecord& entry, std::int32_t encoding,
                               std::int32_t codePage);

// Whether the entry's name holds a NUL (zip/engine/EntryText.h): the entry is refused.
bool nameHoldsNul(const EntryRecord& entry);

// A new entry's stored name and comment, and what goes with them.
struct EncodedText {
    std::string name;
    std::string comment;
    std::string unicodeBlocks;  // 0x7075 and 0x6375 blocks, when the encoding wants them
    bool utf8 = false;          // general-purpose flag bit 11
    std::uint16_t madeBy = 30;
};

// `name` ("\" or "/" between folders) in the stored form the component reads back to the same
// text, under the command block's `encodeAs`.
EncodedText encodeEntryText(std::u16string_view name, std::u16string_view comment,
                            std::int32_t encodeAs);

}  // namespace zipengine
