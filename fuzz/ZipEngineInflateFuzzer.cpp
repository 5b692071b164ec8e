// Any bytes as one entry's stored data in a correct container: the first byte chooses stored or
// deflated and whether it is encrypted, the next four its declared size and CRC low bits; the
// rest is the data. The inflate path and its size guards never give more than declared. And when
// zlib inflates the data whole in one call, the deflated entry that declares what zlib gave,
// size and CRC, extracts to exactly those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "fuzz/support/EngineCaller.h"
#include "runtime/zipengine/archive/ArchiveSource.h"

namespace {

std::string le16(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}

std::string archiveOf(std::uint16_t method, std::uint16_t flags, std::uint32_t declared,
                      std::uint32_t crc, const std::string& stored) {
    const auto compressed = static_cast<std::uint32_t>(stored.size());
    const std::string local = le32(0x04034B50) + le16(20) + le16(flags) + le16(method) +
                              le32(0x50210000) + le32(crc) + le32(compressed) + le32(declared) +
                              le16(1) + le16(0) + "x" + stored;
    const std::string central = le32(0x02014B50) + le16(0x031E) + le16(20) + le16(flags) +
                                le16(method) + le32(0x50210000) + le32(crc) + le32(compressed) +
                                le32(declared) + le16(1) + le16(0) + le16(0) + le16(0) + le16(0) +
                                le32(0) + le32(0) + "x";
    return local + central + le32(0x06054B50) + le16(0) + le16(0) + le16(1) + le16(1) +
           le32(static_cast<std::uint32_t>(central.size())) +
           le32(static_cast<std::uint32_t>(local.size())) + le16(0);
}

struct Extracted {
    std::int32_t result;
    std::string output;
};

Extracted extract(const std::string& archive, std::size_t cap) {
    const zipengine::MemorySource source(reinterpret_cast<const std::uint8_t*>(archive.data()),
                                         archive.size());
    fuzz_support::EngineCaller caller;
    caller.includes = {u"0:x"};
    caller.password = "secret";
    caller.cap = cap;
    const std::int32_t result = caller.runOn(source);
    return {result, caller.output};
}

// zlib's raw inflate of the whole data in one call, when it reaches the stream's end within
// `cap` bytes.
bool inflateOnce(const std::string& data, std::size_t cap, std::string& output) {
    // Kept between inputs: a fresh megabyte each time would cost more than the inflate.
    static std::vector<Bytef> buffer;
    buffer.resize(cap);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    const int status = inflate(&stream, Z_FINISH);
    output.assign(reinterpret_cast<const char*>(buffer.data()), stream.total_out);
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5 || size > 1000000)
        return 0;
    const std::uint16_t method = (data[0] & 1) ? 8 : 0;
    const std::uint16_t flags = (data[0] & 2) ? 0x1 : 0;
    const std::uint32_t declared = data[1] | (data[2] << 8) | ((data[3] & 0x3F) << 16);
    const std::uint32_t crc = data[4] * 0x01010101u;
    const std::string stored(reinterpret_cast<const char*>(data + 5), size - 5);
    constexpr std::size_t kCap = 1 << 20;
    extract(archiveOf(method, flags, declared, crc, stored), kCap);

    std::string inflated;
    if (!inflateOnce(stored, kCap, inflated))
        return 0;
    const auto inflatedCrc = static_cast<std::uint32_t>(crc32(
        0, reinterpret_cast<const Bytef*>(inflated.data()), static_cast<uInt>(inflated.size())));
    const Extracted honest = extract(
        archiveOf(8, 0, static_cast<std::uint32_t>(inflated.size()), inflatedCrc, stored), kCap);
    if (honest.result != 1 || honest.output != inflated)
        std::abort();
    return 0;
}
