// Any name bytes and flags through the engine's decoding and its disk-name guard: every path it
// accepts stays under the extraction folder, without "..", NUL or control characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/zipengine/archive/EntryNameText.h"
#include "runtime/zipengine/extract/DiskNames.h"

namespace {

bool safeComponent(const std::string& part) {
    if (part.empty() || part == "." || part == "..")
        return false;
    for (const char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    zipengine::EntryRecord entry;
    entry.flags = (data[0] & 1) ? 0x800 : 0;
    entry.madeBy = (data[0] & 2) ? 0x031E : 0x0014;
    entry.name.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::int32_t encoding = (data[0] >> 2) & 7;
    const std::u16string name = zipengine::decodeEntryName(entry, encoding > 4 ? 0 : encoding, 0);
    const auto path = zipengine::diskPath(name, (data[0] & 0x80) != 0);
    if (!path)
        return 0;
    for (const std::string& folder : path->folders) {
        if (!safeComponent(folder))
            std::abort();
    }
    if (!path->leaf.empty() && !safeComponent(path->leaf))
        std::abort();
    return 0;
}
