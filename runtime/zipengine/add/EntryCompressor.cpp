/*
 * Reads an entry's data in chunks and computes its CRC and size, in compressStream also storing or
 * deflating it, with optional encryption. The reader signals failure with a negative count and the
 * end with zero. Results come back in a Compressed, whose result field tells a read failure from a
 * write or memory failure; its counts then cover just the part processed. Deflater ties zlib's
 * state to a scope, so early returns release it.
 */
#include "runtime/zipengine/add/EntryCompressor.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <zlib.h>

#include "runtime/zipengine/archive/EntryData.h"

namespace zipengine {

namespace {

class Deflater {
public:
    explicit Deflater(int level) {
        // Negative window bits select raw deflate without zlib's header and checksum, as zip
        // entries need.
        ok_ = deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ok_)
            deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    bool ok() const { return ok_; }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
    bool ok_ = false;
};

}  // namespace

std::uint32_t crcOf(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        // zlib counts in uInt, which can be narrower than size_t: 5 GiB takes one step of
        // 4294967295 bytes and one of 1073741825.
        const auto step = static_cast<uInt>(std::min<std::size_t>(count, UINT_MAX));
        crc = static_cast<std::uint32_t>(::crc32(crc, bytes, step));
        bytes += step;
        count -= step;
    }
    return crc;
}

// For 1000000 bytes this gives 1000000 + 244 + 61 + 0 + 18 = 1000323.
std::uint64_t deflateCeiling(std::uint64_t size) {
    // zlib's bound for the default memory level, kept in 64 bits.
    return size + (size >> 12) + (size >> 14) + (size >> 25) + 13 + 5;
}

Compressed crcPass(const ByteReader& read, const ChunkObserver& observe) {
    Compressed out;
    std::vector<std::uint8_t> buffer(kChunkSize);
    for (;;) {
        const std::int64_t got = read(buffer.data(), buffer.size());
        if (got < 0) {
            out.result = CompressResult::ReadFailed;
            return out;
        }
        if (got == 0)
            return out;
        out.crc = crcOf(out.crc, buffer.data(), static_cast<std::size_t>(got));
        out.size += static_cast<std::uint64_t>(got);
        if (observe)
            observe(out.size);
    }
}

Compressed compressStream(const ByteReader& read, const ByteWriter& write, int level,
                          zip::engine::TraditionalCipher* cipher, const ChunkObserver& observe) {
    Compressed out;
    std::vector<std::uint8_t> input(kChunkSize);
    std::vector<std::uint8_t> output(kChunkSize);
    const auto emit = [&](std::uint8_t* bytes, std::size_t count) {
        if (count == 0)
            return true;
        // Encrypts in place after compression, so the caller's buffer no longer holds plain data
        // afterwards.
        if (cipher != nullptr)
            cipher->encrypt(bytes, count);
        out.written += count;
        return write(bytes, count);
    };
    // Level 0 or below stores the data and leaves the deflater idle, so its setup failure matters
    // only when compressing.
    Deflater deflater(level > 0 ? level : 1);
    if (level > 0 && !deflater.ok()) {
        out.result = CompressResult::NoMemory;
        return out;
    }
    z_stream& z = deflater.stream();
    bool end = false;
    while (!end) {
        const std::int64_t got = read(input.data(), input.size());
        if (got < 0) {
            out.result = CompressResult::ReadFailed;
            return out;
        }
        // The empty read still goes through the loop once, so that deflate can finish its stream;
        // even an empty entry yields a few bytes when compressed.
        end = got == 0;
        const auto count = static_cast<std::size_t>(got);
        // The CRC must come before emit, which in stored mode encrypts this same buffer.
        out.crc = crcOf(out.crc, input.data(), count);
        out.size += count;
        if (level <= 0) {
            if (!emit(input.data(), count)) {
                out.result = CompressResult::WriteFailed;
                return out;
            }
        } else {
            z.next_in = input.data();
            z.avail_in = static_cast<uInt>(count);
            int status = Z_OK;
            // A full output buffer may mean more is pending, so deflate is called again before new
            // input replaces the old. At the end it runs on until Z_STREAM_END.
            do {
                z.next_out = output.data();
                z.avail_out = static_cast<uInt>(output.size());
                status = deflate(&z, end ? Z_FINISH : Z_NO_FLUSH);
                if (!emit(output.data(), output.size() - z.avail_out)) {
                    out.result = CompressResult::WriteFailed;
                    return out;
                }
            } while (status != Z_STREAM_ERROR &&
                     (z.avail_out == 0 || (end && status != Z_STREAM_END)));
        }
        if (observe && count > 0)
            observe(out.size);
    }
    return out;
}

}  // namespace zipengine
