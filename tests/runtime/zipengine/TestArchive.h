/*
 * Builds ZIP archives in memory from a list of entries. buildArchive writes a local header with
 * its data into one string and the matching central record into another, then joins prefix, data,
 * directory, optional Zip64 records and end record. The overrides in an entry change what the
 * headers say and leave the data bytes as they are, so a test can make the two disagree. Offsets
 * are collected while the entries are walked, which is why an entry can share only the local
 * header of an earlier one.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "zip/engine/Crc32.h"
#include "zip/engine/TraditionalCipher.h"

// Archives put together byte by byte, with every header field open to a lie.
namespace testing_support::zipengine {

// Keeps the low 16 bits and drops the rest without a word: 0x031E becomes the bytes 1E 03.
inline std::string le16(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
inline std::string le64(std::uint64_t v) {
    return le32(static_cast<std::uint32_t>(v)) + le32(static_cast<std::uint32_t>(v >> 32));
}

inline std::uint32_t crcOf(const std::string& bytes) {
    return zip::engine::UpdateCRC32(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    static_cast<std::ptrdiff_t>(bytes.size()), 0);
}

inline std::string rawDeflate(const std::string& data, int level = 9) {
    z_stream stream{};
    // Negative window bits make zlib leave out its own header and checksum, as ZIP entries need
    // the bare deflate stream.
    deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets one call with Z_FINISH complete the stream; total_out then
    // trims the rest.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct TestEntry {
    std::string name;
    std::string data;
    // 8 deflates the data, and with another value it goes in unchanged under that method number.
    std::uint16_t method = 8;
    std::string password;  // encrypted when not empty
    bool descriptorFlag = false;
    std::uint16_t madeBy = 0x031E;
    std::uint32_t external = 0100644u << 16;
    std::uint32_t dosDateTime = 0x50210000;  // 2020-01-01 00:00:00
    std::uint16_t extraFlags = 0;
    int level = 9;  // zlib's, when deflated
    // Lies told by the headers.
    std::optional<std::uint32_t> size;
    std::optional<std::uint32_t> compressedSize;
    std::optional<std::uint32_t> crc;
    // Changes the number in both headers only; method still decides whether the data is deflated.
    std::optional<std::uint16_t> methodField;
    // Such an entry adds no local header or data of its own, only a central record.
    std::optional<std::size_t> sameLocalAs;  // index of an earlier entry
    std::string localName;                   // when not empty, the local header's own name
    std::string comment;
};

inline TestEntry entry(std::string name, std::string data, std::uint16_t method = 8,
                       std::string password = {}, bool descriptorFlag = false) {
    TestEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    e.method = method;
    e.password = std::move(password);
    e.descriptorFlag = descriptorFlag;
    return e;
}

struct TestArchiveOptions {
    std::string prefix;
    std::string comment;
    bool offsetsFromArchive = false;  // a prefix copied in front, offsets left as they were
    // The Zip64 end record and its locator, the end record's counts and offset at their escape.
    bool zip64End = false;
};

inline std::string buildArchive(const std::vector<TestEntry>& entries,
                                const TestArchiveOptions& options = {}) {
    std::string body;
    std::string directory;
    std::vector<std::uint32_t> offsets;
    // With a prefix of 5000 bytes the first local offset is 5000, or 0 when offsets count from the
    // archive.
    const std::uint32_t base =
        options.offsetsFromArchive ? 0 : static_cast<std::uint32_t>(options.prefix.size());
    for (const TestEntry& e : entries) {
        const std::uint32_t crc = e.crc.value_or(crcOf(e.data));
        std::string stored = e.method == 8 ? rawDeflate(e.data, e.level) : e.data;
        std::uint16_t flags = e.extraFlags;
        // Only the flag is set: CRC and sizes still stand in the local header, and no descriptor
        // follows the data.
        if (e.descriptorFlag)
            flags |= 0x8;
        if (!e.password.empty()) {
            flags |= 0x1;
            zip::engine::TraditionalCipher cipher(e.password);
            std::string header = "0123456789a";
            // The eleven fixed characters and this check byte make up the 12-byte encryption
            // header. With the descriptor flag the byte is the high half of the DOS time,
            // otherwise the top byte of the real data's CRC, even when the header lies about it.
            header.push_back(static_cast<char>(e.descriptorFlag ? (e.dosDateTime >> 8) & 0xFF
                                                                : crcOf(e.data) >> 24));
            std::string plain = header + stored;
            cipher.encrypt(reinterpret_cast<std::uint8_t*>(plain.data()), plain.size());
            stored = plain;
        }
        // Taken after encryption, so the 12 header bytes count as compressed data.
        const std::uint32_t compressed =
            e.compressedSize.value_or(static_cast<std::uint32_t>(stored.size()));
        const std::uint32_t size = e.size.value_or(static_cast<std::uint32_t>(e.data.size()));
        const std::uint16_t method = e.methodField.value_or(e.method);
        std::uint32_t offset = base + static_cast<std::uint32_t>(body.size());
        if (e.sameLocalAs) {
            offset = offsets[*e.sameLocalAs];
        } else {
            const std::string& localName = e.localName.empty() ? e.name : e.localName;
            body += le32(0x04034B50) + le16(20) + le16(flags) + le16(method) + le32(e.dosDateTime) +
                    le32(crc) + le32(compressed) + le32(size) +
                    le16(static_cast<std::uint32_t>(localName.size())) + le16(0) + localName +
                    stored;
        }
        // Pushed for sharing entries too, which keeps the index here equal to the entry's index.
        offsets.push_back(offset);
        directory += le32(0x02014B50) + le16(e.madeBy) + le16(20) + le16(flags) + le16(method) +
                     le32(e.dosDateTime) + le32(crc) + le32(compressed) + le32(size) +
                     le16(static_cast<std::uint32_t>(e.name.size())) + le16(0) +
                     le16(static_cast<std::uint32_t>(e.comment.size())) + le16(0) + le16(0) +
                     le32(e.external) + le32(offset) + e.name + e.comment;
    }
    std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    std::uint32_t directoryOffset = base + static_cast<std::uint32_t>(body.size());
    std::string zip64;
    if (options.zip64End) {
        // 44 counts the record's bytes after its own size field. The locator points at
        // directoryOffset plus the directory's size, because this record directly follows the
        // directory.
        zip64 = le32(0x06064B50) + le64(44) + le16(45) + le16(45) + le32(0) + le32(0) +
                le64(count) + le64(count) + le64(directory.size()) + le64(directoryOffset) +
                le32(0x07064B50) + le32(0) + le64(directoryOffset + directory.size()) + le32(1);
        // The escape values come after the Zip64 record has taken the real ones; the directory's
        // size keeps its true value in the end record.
        count = 0xFFFF;
        directoryOffset = 0xFFFFFFFF;
    }
    return options.prefix + body + directory + zip64 + le32(0x06054B50) + le16(0) + le16(0) +
           le16(count) + le16(count) + le32(static_cast<std::uint32_t>(directory.size())) +
           le32(directoryOffset) + le16(static_cast<std::uint32_t>(options.comment.size())) +
           options.comment;
}

}  // namespace testing_support::zipengine
