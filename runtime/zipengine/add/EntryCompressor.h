#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "zip/engine/TraditionalCipher.h"

// One stream of bytes stored or raw-deflated, optionally encrypted on the way out, with its
// CRC and both lengths counted; shared by the add run and the single-stream runs.
namespace zipengine {

// Up to `count` bytes into `buffer`: the number read (0 at the end), or -1 when reading failed.
using ByteReader = std::function<std::int64_t(std::uint8_t* buffer, std::size_t count)>;
// False when the bytes could not be written.
using ByteWriter = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
// After each chunk read, with the bytes read so far.
using ChunkObserver = std::function<void(std::uint64_t read)>;

enum class CompressResult { Ok, ReadFailed, WriteFailed, NoMemory };

struct Compressed {
    CompressResult result = CompressResult::Ok;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;     // bytes read
    std::uint64_t written = 0;  // bytes written, any cipher header not counted
};

// Level 0 stores; 1..9 deflate with window bits -15 and memory level 8, as zlib's one-call
// raw deflate does, so the bytes equal that call's whatever the input's cuts.
Compressed compressStream(const ByteReader& read, const ByteWriter& write, int level,
                          zip::engine::TraditionalCipher* cipher, const ChunkObserver& observe);

// The CRC and length of everything `read` gives.
Compressed crcPass(const ByteReader& read, const ChunkObserver& observe);

// zlib's crc32, which the engine uses for every CRC it writes.
std::uint32_t crcOf(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);

// The most bytes raw deflate can make of `size` bytes.
std::uint64_t deflateCeiling(std::uint64_t size);

}  // namespace zipengine
