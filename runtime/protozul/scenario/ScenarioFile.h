#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "runtime/protozul/scenario/Scenario.h"

namespace protozul {

// Far beyond any scenario a person writes, even one that lists whole firmware images.
inline constexpr std::int64_t kMaxScenarioFileSize = 16 * 1024 * 1024;

// The text of the scenario file at `path`. The library is created while the program starts, so a
// FIFO under the file's name would hang the start and a link to a device would fill the memory:
// only a regular file is read, and never more than one byte past `cap`.
std::variant<std::string, ScenarioError> readScenarioFile(const std::filesystem::path& path,
                                                          std::int64_t cap = kMaxScenarioFileSize);

}  // namespace protozul
