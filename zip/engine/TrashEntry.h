#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

// Entries of a freedesktop.org trash: a file in files/ and its info/NAME.trashinfo. Standard C++
// only, shared by the component and the engine library, so that a file either of them replaces
// comes back from the trash under the same name and to the same place.
namespace zip::engine {

// The name a file called `leaf` gets in the trash's files/ on the `attempt`-th try (from 1):
// the leaf itself, then the number before the first extension ("plain.2.zip", "notes.3"), as
// file managers name it, so that the trashed file keeps its kind. A leading dot is no extension.
inline std::string TrashedName(std::string_view leaf, int attempt) {
    if (attempt <= 1)
        return std::string(leaf);
    const std::string number = "." + std::to_string(attempt);
    const std::size_t dot = leaf.find('.', 1);
    if (dot == std::string_view::npos)
        return std::string(leaf) + number;
    return std::string(leaf.substr(0, dot)) + number + std::string(leaf.substr(dot));
}

// The path as the info file's `Path=` holds it: percent-encoded, "/" and unreserved bytes kept.
inline std::string TrashInfoPath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' ||
                           byte == '_' || byte == '.' || byte == '~';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

// The info file of a file trashed from `path` (absolute in the home trash, relative to the top
// folder in a trash of its own device) at `deletedAt`, in local time.
inline std::string TrashInfoText(std::string_view path, std::time_t deletedAt) {
    std::tm local{};
    char date[32] = {};
    localtime_r(&deletedAt, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + TrashInfoPath(path) + "\nDeletionDate=" + date + "\n";
}

}  // namespace zip::engine
