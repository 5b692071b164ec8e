#pragma once

// The firmware image format, shared by the program's checks, the protocol library and the
// image maker. An image is Motorola S-record text (lines ended by CR LF) whose leading S0
// records hide eight one-byte header fields. Standard C++ only: it crosses the plugin boundary.
//
// The header scan reads the text from its start: each "S0" opens a new record, every other
// character (line breaks included) is added to the current record up to kMaxRecordLength of
// them, and the first "S" not followed by "0" ends the header. The second record holds ten
// hexadecimal byte pairs h0..h9: from its first character when there are exactly three records
// (count and address then double as h0..h2), else after its count and address.
// Field k (1 to 8) = h[k] ^ h[k-1] ^ c[k].

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace firmware {

// c[1] to c[8]; index 0 is unused so that the table reads like the rule. Distinct and non-zero,
// so that a field that skipped its constant, or took a neighbour's, decodes wrong.
inline constexpr std::array<std::uint8_t, 9> kFieldKeys = {0x00, 0x3A, 0xC5, 0x5E, 0x91,
                                                           0x2B, 0xE7, 0x74, 0xB8};

inline constexpr std::size_t kMaxRecordLength = 28;
inline constexpr std::size_t kHeaderByteCount = 10;
// Where the header starts in the second record unless the image has exactly three records.
inline constexpr std::size_t kCountAndAddressLength = 6;

// The header's fields, by their meaning.
enum Field : std::size_t {
    kVersion = 1,
    kSubVersion = 2,
    kCustomer = 3,
    kDeviceType = 4,
    kSubType = 5,
    kMinimumProgramHigh = 6,
    kMinimumProgramLow = 7,
    kPersonalisation = 8,
};

// A customer field that every module accepts.
inline constexpr std::uint8_t kAnyCustomer = 255;
// The device-type field of a boot-loader image; its sub-type field is the loader's kind.
inline constexpr std::uint8_t kLoaderDeviceType = 3;

// Fields 1 to 8 at their own index; index 0 is unused.
using HeaderFields = std::array<std::uint8_t, 9>;
using HeaderBytes = std::array<std::uint8_t, kHeaderByteCount>;

enum class HeaderStatus {
    Ok,
    TooFewRecords,   // fewer than two S0 records
    ShortRecord,     // the second record ends before its ten byte pairs do
    NotHexadecimal,  // a byte pair of the header is not two hexadecimal digits
};

struct ImageHeader {
    HeaderStatus status = HeaderStatus::TooFewRecords;
    // Every S0 record of the header, however many.
    std::size_t recordCount = 0;
    HeaderBytes bytes{};
    HeaderFields fields{};

    bool ok() const { return status == HeaderStatus::Ok; }
    // 256 x field 6 + field 7.
    int minimumProgramVersion() const {
        return fields[kMinimumProgramHigh] * 256 + fields[kMinimumProgramLow];
    }
};

constexpr std::optional<std::uint8_t> hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return std::uint8_t(c - '0');
    if (c >= 'A' && c <= 'F')
        return std::uint8_t(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return std::uint8_t(c - 'a' + 10);
    return std::nullopt;
}

// The byte of two hexadecimal digits at `at`, or nothing when the text ends or a digit is not one.
constexpr std::optional<std::uint8_t> hexByte(std::string_view text, std::size_t at) {
    if (at + 2 > text.size())
        return std::nullopt;
    const auto high = hexDigit(text[at]);
    const auto low = hexDigit(text[at + 1]);
    if (!high || !low)
        return std::nullopt;
    return std::uint8_t(*high << 4 | *low);
}

constexpr char hexDigitChar(std::uint8_t value) {
    return "0123456789ABCDEF"[value & 0x0F];
}

// The S0 records of the header as they stand in the text, each cut to kMaxRecordLength.
// `visit(record)` is called in order; the number of records is returned.
template <class Visit>
constexpr std::size_t scanHeaderRecords(std::string_view text, Visit visit) {
    std::size_t count = 0;
    std::size_t at = text.find("S0");
    while (at != std::string_view::npos) {
        const std::size_t start = at + 2;
        const std::size_t next = text.find('S', start);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        const std::size_t length = end - start < kMaxRecordLength ? end - start : kMaxRecordLength;
        visit(text.substr(start, length));
        ++count;
        if (next == std::string_view::npos || next + 1 >= text.size() || text[next + 1] != '0')
            break;
        at = next;
    }
    return count;
}

// The fields that header bytes stand for.
constexpr HeaderFields decodeFields(const HeaderBytes& h) {
    HeaderFields fields{};
    for (std::size_t k = 1; k <= 8; ++k)
        fields[k] = std::uint8_t(h[k] ^ h[k - 1] ^ kFieldKeys[k]);
    return fields;
}

// Header bytes that decode to `fields`. h0 is free (in an image of three records it is the
// second record's byte count); h9 carries no field and is derived so that it varies too.
constexpr HeaderBytes encodeFields(const HeaderFields& fields, std::uint8_t h0) {
    HeaderBytes h{};
    h[0] = h0;
    for (std::size_t k = 1; k <= 8; ++k)
        h[k] = std::uint8_t(fields[k] ^ h[k - 1] ^ kFieldKeys[k]);
    h[9] = std::uint8_t(h[8] ^ h[0] ^ 0xA5);
    return h;
}

// Reads the header of an image's text. Never reads outside `text`.
constexpr ImageHeader readHeader(std::string_view text) {
    ImageHeader header;
    std::string_view second;
    header.recordCount = scanHeaderRecords(text, [&, index = 0](std::string_view record) mutable {
        if (++index == 2)
            second = record;
    });
    if (header.recordCount < 2)
        return header;
    const std::size_t offset = header.recordCount == 3 ? 0 : kCountAndAddressLength;
    if (second.size() < offset + 2 * kHeaderByteCount) {
        header.status = HeaderStatus::ShortRecord;
        return header;
    }
    for (std::size_t i = 0; i < kHeaderByteCount; ++i) {
        const auto byte = hexByte(second, offset + 2 * i);
        if (!byte) {
            header.status = HeaderStatus::NotHexadecimal;
            return header;
        }
        header.bytes[i] = *byte;
    }
    header.fields = decodeFields(header.bytes);
    header.status = HeaderStatus::Ok;
    return header;
}

// The checksum of an S-record: the ones' complement of the low byte of the sum of its count,
// address and data bytes.
constexpr std::uint8_t recordChecksum(std::span<const std::uint8_t> countAddressAndData) {
    unsigned sum = 0;
    for (std::uint8_t byte : countAddressAndData)
        sum += byte;
    return std::uint8_t(~sum & 0xFF);
}

}  // namespace firmware
