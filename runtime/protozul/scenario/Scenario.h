#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/protozul/Profile.h"

namespace protozul {

// The scenario file in the data folder that chooses the simulated module.
inline constexpr const char* kScenarioFileName = "ProtoZulSim.json";

struct ScenarioError {
    std::size_t offset = 0;
    std::string reason;
};

// Reads a scenario: a JSON object in one of two forms.
//
// The dictionary form chooses a module type and lets the parameter dictionary shape its memory
// and status packet (see dictionaryProfile):
//   "module":          {"type", "subType", "firmware", "customer", "bootLoader"}, bytes; "type"
//                      is required and must be a type of the device-type table, the sub-type
//                      byte is taken as it is (bit 6 included); a "bootLoader" type makes the
//                      module answer from its boot loader
//   "values":          {"<entry name>": raw values}, set after the initial values: a number, an
//                      array of the first elements (vectors and matrices row-major), or for
//                      byte entries a text of printable ASCII characters, one per element. Each
//                      value goes under the entry's mask without shifting; an entry the module
//                      does not hold, or a value outside its cell or its mask, is an error
//   "statusPackets":   [[bytes], ...], the status packets that the reads return one after the
//                      other, the last one then staying; without it the status packet moves
//                      with each read (see advanceStatusPacket)
//
// The low-level form describes the cells themselves; its members replace the same fields of
// the built-in profile:
//   "identity":        {"customer", "type", "subType", "firmware", "bootLoader"}, bytes
//   "parameters":      {"<code>": {"width": 1 or 2, "cells": [...], "size": n,
//                                  "rows": r, "columns": c, "defined": false}}
//                      "size" or "cells" make a linear parameter, "rows" with "columns" a grid
//   "images":          [{"codes": [code bytes], "size": n, "bytes": [...]}]
//   "packets":         {"<code byte>": [bytes]}, "0" being the status packet
//
// Both forms take the link members, which otherwise keep the built-in profile's values:
//   "ports":           the number of ports scanned; "modulePort": the module's, zero-based
//   "bauds":           the baud indexes (0 to 9) the module answers at
//   "protocolVersion": 1, or 2 for paged codes;  "wireless": true or false
//   "learningFails":   true makes a type-60 module's learning of its tooth wheel end in
//                      failure (state 6) instead of filling its tables (see learningState)
//
// Anything unknown, repeated, out of range or of the wrong kind is an error, and so is mixing
// the two forms: a module that silently differs from the file would mislead whoever wrote it.
std::variant<Profile, ScenarioError> parseScenario(std::string_view text);

}  // namespace protozul
