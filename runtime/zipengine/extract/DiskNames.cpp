/*
 * Splits an entry name into UTF-8 folder and file names for the disk, and cuts stream numbers off
 * include specs. A name is either refused whole or rebuilt from its components, so no separator is
 * left inside a part.
 */
#include "runtime/zipengine/extract/DiskNames.h"

#include "zip/engine/Utf8.h"

namespace zipengine {

namespace {

bool isSeparator(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

bool hasDrivePrefix(std::u16string_view name) {
    return name.size() >= 2 && name[1] == u':' &&
           ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
}

}  // namespace

std::optional<DiskPath> diskPath(std::u16string_view name, bool keepFolders) {
    if (name.empty() || isSeparator(name.front()) || hasDrivePrefix(name))
        return std::nullopt;
    // A NUL must not get through: the parts are later passed on as C strings, which would end
    // there.
    for (const char16_t ch : name) {
        if (ch < 0x20 || ch == 0x7F)
            return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound is inclusive so that an empty name part after a final separator is visited too,
    // then dropped. "a//./b" gives "a" and "b".
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::u16string_view part = name.substr(start, end - start);
        if (part == u"..")
            return std::nullopt;
        if (!part.empty() && part != u".")
            parts.push_back(zip::engine::encodeUtf8(part));
        start = end + 1;
    }
    if (parts.empty())
        return std::nullopt;
    DiskPath path;
    const bool folderEntry = isSeparator(name.back());
    if (!folderEntry) {
        path.leaf = std::move(parts.back());
        parts.pop_back();
    }
    if (keepFolders)
        path.folders = std::move(parts);
    else if (folderEntry)
        return std::nullopt;
    return path;
}

std::int32_t streamNumber(std::u16string& spec) {
    const std::size_t colon = spec.find(u':');
    // At most nine digits, so the number cannot overflow 32 bits. "12:*.txt" gives 12 and leaves
    // "*.txt"; a refused spec stays unchanged.
    if (colon == 0 || colon == std::u16string::npos || colon > 9)
        return -1;
    std::int32_t number = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        if (spec[i] < u'0' || spec[i] > u'9')
            return -1;
        number = number * 10 + (spec[i] - u'0');
    }
    spec.erase(0, colon + 1);
    return number;
}

}  // namespace zipengine
