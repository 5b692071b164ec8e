#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/zipengine/archive/CentralDirectory.h"

// The archive an add run writes: a temporary file beside the archive that takes its place only
// when complete, and the header and end records as the component writes them.
namespace zipengine {

inline constexpr std::uint32_t kLocalSignature = 0x04034b50;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::uint64_t kEscape32 = 0xFFFFFFFF;

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // removes the file unless it took the archive's place
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool create(const std::string& folder);
    std::uint64_t position() const { return position_; }
    bool write(const void* bytes, std::size_t count);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Overwrites bytes already written; the position stays.
    bool writeAt(std::uint64_t offset, const std::string& bytes);
    // Goes back to `offset`; what was written after it is dropped.
    bool rewind(std::uint64_t offset);
    // Cuts anything past the position, gives the file `mode` (and `modified` when set), makes
    // it durable and renames it over `target`, then syncs the folder as far as it can. With
    // `oldToTrash` the file it replaces goes to the user's trash under its own name and path,
    // or, when the trash does not take it, for good.
    bool replace(const std::string& target, mode_t mode, std::optional<std::int64_t> modified,
                 bool oldToTrash = false);

private:
    int fd_ = -1;
    std::string path_;
    std::uint64_t position_ = 0;
    bool placed_ = false;
};

// Versions as the component sets them: needed by method (at least 45 with Zip64); made by with
// its low byte 45 under Zip64.
std::uint16_t versionNeeded(std::uint16_t method, bool zip64);
std::uint16_t madeByFor(std::uint16_t madeBy, bool zip64);

// The extra field without the blocks of the given tags; a damaged tail is dropped.
std::string dropBlocks(const std::string& extra, std::initializer_list<std::uint16_t> tags);

// The local header of a new entry, with the local Zip64 block first when `zip64`.
std::string localHeader(const EntryRecord& entry, bool zip64);
// The central header; values that need it go into a Zip64 block in front of the extra field.
std::string centralHeader(const EntryRecord& entry);
// Zip64 end record and locator when needed, then the end record and comment.
std::string endRecords(std::uint64_t entries, std::uint64_t start, std::uint64_t size,
                       const std::string& comment);

// The path's folder ("." for a bare name).
std::string folderOf(const std::string& path);

}  // namespace zipengine
