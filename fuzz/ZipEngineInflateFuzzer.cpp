// Any bytes as one entry's stored data in a correct container: the first byte chooses stored or
// deflated and whether it is encrypted, the next four its declared size and CRC low bits; the
// rest is the data. The inflate path and its size guards never give more than declared.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/EngineCaller.h"
#include "runtime/zipengine/ArchiveSource.h"

namespace {

std::string le16(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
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
    const auto compressed = static_cast<std::uint32_t>(stored.size());
    const std::string local = le32(0x04034B50) + le16(20) + le16(flags) + le16(method) +
                              le32(0x50210000) + le32(crc) + le32(compressed) + le32(declared) +
                              le16(1) + le16(0) + "x" + stored;
    const std::string central = le32(0x02014B50) + le16(0x031E) + le16(20) + le16(flags) +
                                le16(method) + le32(0x50210000) + le32(crc) + le32(compressed) +
                                le32(declared) + le16(1) + le16(0) + le16(0) + le16(0) + le16(0) +
                                le32(0) + le32(0) + "x";
    const std::string archive = local + central + le32(0x06054B50) + le16(0) + le16(0) + le16(1) +
                                le16(1) + le32(static_cast<std::uint32_t>(central.size())) +
                                le32(static_cast<std::uint32_t>(local.size())) + le16(0);
    const zipengine::MemorySource source(reinterpret_cast<const std::uint8_t*>(archive.data()),
                                         archive.size());
    fuzz_support::EngineCaller caller;
    caller.includes = {u"0:x"};
    caller.password = "secret";
    caller.runOn(source);
    return 0;
}
