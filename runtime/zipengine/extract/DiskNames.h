#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turning an entry's name into a path under the extraction folder, refusing every name that
// could reach outside it.
namespace zipengine {

struct DiskPath {
    std::vector<std::string> folders;  // UTF-8, each a plain name
    std::string leaf;                  // empty for a folder entry
};

// The relative path of `name` ("\" or "/" between folders); nullopt when the name is absolute,
// has a drive prefix, a ".." component, NUL or control characters, or nothing to name. Without
// `keepFolders` only the last component remains.
std::optional<DiskPath> diskPath(std::u16string_view name, bool keepFolders);

// The caller-stream number of a "digits:" spec, cut off the spec; -1 for other specs.
std::int32_t streamNumber(std::u16string& spec);

}  // namespace zipengine
