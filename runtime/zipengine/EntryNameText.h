#pragma once

#include <cstdint>
#include <string>

#include "runtime/zipengine/CentralDirectory.h"

// The name an entry shows, decoded from its stored bytes as the component decodes it, with "\"
// between folders.
namespace zipengine {

// `encoding` is the command block's (0 lets the entry say), `codePage` the one for
// undeclared 8-bit names.
std::u16string decodeEntryName(const EntryRecord& entry, std::int32_t encoding,
                               std::int32_t codePage);

}  // namespace zipengine
