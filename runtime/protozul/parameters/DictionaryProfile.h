#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/protozul/Profile.h"

namespace protozul {

// A module of `identity` shaped from the parameter dictionary, with the built-in module's link
// settings. Each entry it holds (see heldEntries) gets its cells:
// - by code: one parameter per code; entries with partial masks on one code share its cell, and
//   numbers that stand for elements of a code make it a vector long enough for all of them;
//   vectors and one-row or one-column matrices are linear, other matrices grids;
// - by address (families 0 and 2): a RAM image reached through code 0 and one EEPROM image
//   reached through codes 64 and 192, 256 bytes each; 2-byte cells are little-endian and
//   element i of a vector or matrix (row-major) sits at address + i x width, so entries that
//   overlap share their bytes;
// - packet fields: the status packet (code 0), as long as its last field reaches; a boot loader
//   sends none.
// Memory starts at zero, then RisoluzioneGiri 28, RisoluzioneTimer 4000, RegistroFlag 16 and
// the customer code = the identity's customer byte, wherever the module holds them (see
// placeCustomer).
Profile dictionaryProfile(const Identity& identity);

// Puts `customer` into the customer entry of the profile's module, when it holds one with its
// cells; a module without one keeps it where programming writes it back: an OBD emulator under
// the command word of its customer code, any other module at address 0 of its EEPROM. The
// identity's customer byte is left to the caller.
void placeCustomer(Profile& profile, std::uint8_t customer);

// Sets the first raw values of an entry the profile's module holds, element by element (vectors
// and matrices row-major), under the entry's mask and without shifting; the other elements and
// the other bits of shared cells keep theirs. Nothing changes when a value is refused; the
// result then says why: an entry the module does not hold, no value or more values than
// elements, a value outside the cell, or bits outside the entry's mask.
std::optional<std::string> setEntryValues(Profile& profile, std::string_view entry,
                                          std::span<const std::int32_t> raw);

// Every raw value of an entry the profile's module holds, element by element, each masked with
// the entry's mask (not shifted); nothing when the module does not hold it.
std::optional<std::vector<std::int32_t>> entryValues(const Profile& profile,
                                                     std::string_view entry);

}  // namespace protozul
