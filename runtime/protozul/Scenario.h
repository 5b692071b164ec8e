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

// Reads a scenario: a JSON object whose members replace the same fields of the built-in
// profile (members not given keep the built-in values):
//   "identity":        {"customer", "type", "subType", "firmware", "bootLoader"}, bytes; a
//                      "bootLoader" type makes the module answer from its boot loader
//   "ports":           the number of ports scanned; "modulePort": the module's, zero-based
//   "bauds":           the baud indexes (0 to 9) the module answers at
//   "protocolVersion": 1, or 2 for paged codes;  "wireless": true or false
//   "parameters":      {"<code>": {"width": 1 or 2, "cells": [...], "size": n,
//                                  "rows": r, "columns": c, "defined": false}}
//                      "size" or "cells" make a linear parameter, "rows" with "columns" a grid
//   "images":          [{"codes": [code bytes], "size": n, "bytes": [...]}]
//   "packets":         {"<code byte>": [bytes]}, "0" being the status packet
// Anything unknown, repeated, out of range or of the wrong kind is an error: a module that
// silently differs from the file would mislead whoever wrote it.
std::variant<Profile, ScenarioError> parseScenario(std::string_view text);

}  // namespace protozul
