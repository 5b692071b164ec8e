#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "device/modules/dictionary/DictionaryEntry.h"

namespace protozul {

// The entries of both data modules that a module of `type` with sub-type byte `subType` holds:
// those of its type's parameter family, those that name the family through heldBy, and for a
// type-60 module whose sub-type adds the family's high variant, the Tag-129 entries too. Types
// the device-type table does not list hold family 0's. Table order, serial module first.
std::vector<const dictionary::Entry*> heldEntries(std::uint8_t type, std::uint8_t subType);

// The held entry of that name, or null.
const dictionary::Entry* heldEntry(std::uint8_t type, std::uint8_t subType, std::string_view name);

// Whether any data module declares an entry of that name.
bool isDictionaryEntry(std::string_view name);

}  // namespace protozul
