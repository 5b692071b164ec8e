#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/zipengine/archive/ArchiveSource.h"

// The archive's end records and central directory as the engine needs them to extract.
namespace zipengine {

struct EntryRecord {
    std::string name;  // stored bytes
    std::string extra;
    std::string comment;
    std::uint16_t madeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t dosDateTime = 0;  // date in the high half
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;  // already moved by any prefix before the archive
    std::uint32_t externalAttributes = 0;
    std::uint16_t internalAttributes = 0;
};

struct Directory {
    std::vector<EntryRecord> entries;
    std::uint64_t start = 0;  // where the central directory lies in the file
    std::string comment;
};

// The data of the first extra-field block with `tag`; nullopt when there is none before the
// field ends or a block runs past it.
std::optional<std::string_view> extraBlock(const std::string& extra, std::uint16_t tag);

// The engine code of a damaged archive (0 when it was read).
int readDirectory(const ArchiveSource& source, Directory& directory);

inline std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(get16(p)) | (static_cast<std::uint32_t>(get16(p + 2)) << 16);
}
inline std::uint64_t get64(const unsigned char* p) {
    return static_cast<std::uint64_t>(get32(p)) | (static_cast<std::uint64_t>(get32(p + 4)) << 32);
}

// Little-endian values appended to a record being built; wider values are cut.
inline void put16(std::string& out, std::uint64_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
inline void put32(std::string& out, std::uint64_t value) {
    put16(out, value & 0xFFFF);
    put16(out, (value >> 16) & 0xFFFF);
}
inline void put64(std::string& out, std::uint64_t value) {
    put32(out, value & 0xFFFFFFFF);
    put32(out, value >> 32);
}

}  // namespace zipengine
