#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/zipengine/archive/ArchiveSource.h"
#include "runtime/zipengine/archive/CentralDirectory.h"

// One entry's bytes: found after its local header, decrypted, inflated and checked.
namespace zipengine {

inline constexpr std::size_t kChunkSize = 64 * 1024;
// Deflate cannot expand data more than this (a 258-byte match in about two bits).
inline constexpr std::uint64_t kDeflateRatioLimit = 1032;

enum class DataResult {
    Ok,
    Unsupported,  // method or encryption the engine does not read
    Format,       // damaged, truncated, overlapping or past its declared size
    CrcMismatch,
    LengthMismatch,
    WriteFailed,
    Stopped,  // the chunk observer asked to stop
};

struct EntryLocation {
    std::uint64_t dataStart = 0;
};

// Where the entry's data begins; Format when the local header is missing, damaged, or the data
// would run past `limit` (the next local header or the directory).
DataResult locateData(const ArchiveSource& source, const EntryRecord& entry, std::uint64_t limit,
                      EntryLocation& location);

// Refuses, before any byte is written, what the engine does not read and declared sizes that
// no honest entry has.
DataResult checkDeclared(const EntryRecord& entry);

bool isEncrypted(const EntryRecord& entry);

// Whether `password` passes the check byte of the entry's encryption header.
bool passwordFits(const ArchiveSource& source, const EntryRecord& entry,
                  const EntryLocation& location, const std::string& password);

struct DataOutput {
    // False when the bytes could not be written.
    std::function<bool(const std::uint8_t*, std::size_t)> write;
    // After each chunk written, with the bytes so far; false stops.
    std::function<bool(std::uint64_t)> chunkDone;
};

struct DataOutcome {
    DataResult result = DataResult::Ok;
    std::uint32_t crc = 0;
    std::uint64_t length = 0;
};

// Writes the entry's bytes in chunks of at most kChunkSize, never more than its declared size,
// then checks length and CRC.
DataOutcome readEntryData(const ArchiveSource& source, const EntryRecord& entry,
                          const EntryLocation& location, const std::string& password,
                          const DataOutput& output);

}  // namespace zipengine
