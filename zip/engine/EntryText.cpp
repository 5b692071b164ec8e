/*
 * Turns the stored bytes of an entry's name or comment into UTF-16 text. decodeEntryText settles
 * the encoding, through declaredEncoding when it is Auto, decodes by it and falls back to
 * Windows-1252 when that gives nothing. UnicodeText finds and verifies the Unicode blocks in the
 * extra field, and both the choice of encoding and the decoding rely on it. The functions keep no
 * state, and the views they return point into the entry's own buffers.
 */
#include "zip/engine/EntryText.h"

#include <algorithm>
#include <optional>

#include "platform/text/Windows1252.h"
#include "zip/engine/CodePage437.h"
#include "zip/engine/Crc32.h"
#include "zip/engine/Utf8.h"

namespace zip::engine {

namespace {

constexpr std::uint16_t kFlagUtf8 = 0x800;
constexpr std::uint16_t kTagUnicodePath = 0x7075;
constexpr std::uint16_t kTagUnicodeComment = 0x6375;
constexpr int kHostDos = 0;
constexpr int kHostUnix = 3;
constexpr int kHostHpfs = 6;
constexpr std::uint16_t kMadeByNtfs50 = 0x0B32;
constexpr std::int32_t kCodePageSystem = 0;
constexpr std::int32_t kCodePageOem = 437;
constexpr std::int32_t kCodePageUtf8 = 65001;

// Reads a little-endian number by starting at its highest byte: 75 70 with width 2 gives 0x70,
// then 0x7075. The caller must have checked that the bytes exist.
std::uint32_t little(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The data of the first block with the tag, looking at a block start while at least 5 bytes
// remain; a block running past the field ends the search.
std::optional<std::string_view> blockData(std::string_view field, std::uint16_t tag) {
    std::size_t at = 0;
    while (field.size() - at >= 5) {
        const std::size_t length = little(field, at + 2, 2);
        // This check also keeps `at` from passing the end of the field, so the unsigned
        // subtraction in the loop condition cannot wrap.
        if (length > field.size() - at - 4)
            return std::nullopt;
        if (little(field, at, 2) == tag)
            return field.substr(at + 4, length);
        at += 4 + length;
    }
    return std::nullopt;
}

// These bytes read the same in each supported encoding, so such text needs no decoding by code
// page. Empty text counts as plain.
bool plain(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<std::uint8_t>(c);
        return byte >= 0x1F && byte <= 0x7E;
    });
}

std::u16string utf8OrNothing(std::string_view bytes) {
    return decodeUtf8(bytes).value_or(std::u16string());
}

std::u16string fromCodePage(std::string_view bytes, std::int32_t codePage) {
    if (codePage == kCodePageUtf8)
        return utf8OrNothing(bytes);
    if (codePage == kCodePageOem) {
        std::u16string text;
        text.reserve(bytes.size());
        for (const char c : bytes)
            text.push_back(cp437::decode(static_cast<std::uint8_t>(c)));
        return text;
    }
    // Reached for 0 and for any code page other than 437 and 65001.
    return platform::cp1252::decode(bytes);
}

// On Linux the system's 8-bit text is UTF-8, which Unix tools store without a mark.
std::u16string undeclared(const StoredEntryText& entry, std::string_view bytes,
                          std::int32_t codePage) {
    if (codePage == kCodePageSystem && (entry.madeBy >> 8) == kHostUnix)
        return decodeUtf8(bytes).value_or(platform::cp1252::decode(bytes));
    return fromCodePage(bytes, codePage);
}

}  // namespace

std::string_view UnicodeText(const StoredEntryText& entry, TextPart part) {
    const bool name = part == TextPart::Name;
    const std::string_view stored = name ? entry.name : entry.comment;
    if (!name && stored.empty())
        return {};
    const std::optional<std::string_view> data =
        blockData(entry.extra, name ? kTagUnicodePath : kTagUnicodeComment);
    // Version, CRC-32 and at least one byte of text.
    if (!data || data->size() < 6 || static_cast<std::uint8_t>((*data)[0]) != 1)
        return {};
    const std::uint32_t crc = UpdateCRC32(reinterpret_cast<const std::uint8_t*>(stored.data()),
                                          static_cast<std::ptrdiff_t>(stored.size()), 0);
    // The checksum ties the block to the stored bytes. If a tool renamed the entry but left the
    // old block in place, the values differ and the block is ignored.
    if (little(*data, 1, 4) != crc)
        return {};
    const std::string_view text = data->substr(5);
    return decodeUtf8(text) ? text : std::string_view();
}

bool nameHoldsNul(const StoredEntryText& entry) {
    return entry.name.find('\0') != std::string_view::npos ||
           UnicodeText(entry, TextPart::Name).find('\0') != std::string_view::npos;
}

TextEncoding declaredEncoding(const StoredEntryText& entry) {
    if (entry.flags & kFlagUtf8)
        return TextEncoding::Utf8;
    if (!UnicodeText(entry, TextPart::Name).empty() ||
        !UnicodeText(entry, TextPart::Comment).empty())
        return TextEncoding::UnicodePath;
    const int host = entry.madeBy >> 8;
    // The NTFS value is compared whole because its host byte is 11: 0x0B32 means OEM, while 0x0B14
    // falls through to None.
    if (host == kHostDos || host == kHostHpfs || entry.madeBy == kMadeByNtfs50)
        return TextEncoding::Oem;
    return TextEncoding::None;
}

std::u16string decodeEntryText(const StoredEntryText& entry, TextPart part, TextEncoding encoding,
                               std::int32_t codePage) {
    const std::string_view bytes = part == TextPart::Name ? entry.name : entry.comment;
    if (encoding == TextEncoding::Auto)
        encoding = declaredEncoding(entry);
    std::u16string text;
    if (encoding == TextEncoding::UnicodePath || !plain(bytes)) {
        switch (encoding) {
            case TextEncoding::None:
                text = undeclared(entry, bytes, codePage);
                break;
            case TextEncoding::Oem:
                text = fromCodePage(bytes, kCodePageOem);
                break;
            case TextEncoding::Utf8:
                text = utf8OrNothing(bytes);
                break;
            case TextEncoding::UnicodePath:
                text = utf8OrNothing(UnicodeText(entry, part));
                break;
            case TextEncoding::Auto:
                break;
        }
    }
    // Plain bytes arrive here undecoded, and so do failed decodings: "caf" followed by the byte E9
    // is malformed as UTF-8 and becomes "café". A part without a valid block of its own also ends
    // here under UnicodePath.
    if (text.empty())
        text = platform::cp1252::decode(bytes);
    if (part == TextPart::Name) {
        // Names only: "a/b", a NUL and "c" become "a\b", while comments keep their slashes and
        // NULs.
        text.erase(std::find(text.begin(), text.end(), u'\0'), text.end());
        std::replace(text.begin(), text.end(), u'/', u'\\');
    }
    return text;
}

}  // namespace zip::engine
