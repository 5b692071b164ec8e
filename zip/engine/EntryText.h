#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How an entry's stored name and comment become text. The component lists entries and the
// engine library selects them by these texts, so both must decode every entry alike: this is
// the one rule, free of Qt.
namespace zip::engine {

// Numbered as the component's encoding options and the command block number them.
enum class TextEncoding : std::int32_t { Auto = 0, None = 1, Oem = 2, Utf8 = 3, UnicodePath = 4 };

enum class TextPart { Name, Comment };

// What the decoding reads of an entry's central header.
struct StoredEntryText {
    std::string_view name;
    std::string_view comment;
    std::string_view extra;
    std::uint16_t flags = 0;
    std::uint16_t madeBy = 0;
};

// The UTF-8 text of the part's Unicode Path or Unicode Comment block, when the block has
// version 1, the CRC-32 of the stored bytes and a well-formed non-empty text; else empty.
std::string_view UnicodeText(const StoredEntryText& entry, TextPart part);

// Whether the stored name, or the text of a Unicode Path block that may stand for it, holds a
// NUL. Such a name reads as the part before the NUL and so could shadow the entry of that name:
// the component and the engine both refuse the entry, whatever encoding is chosen.
bool nameHoldsNul(const StoredEntryText& entry);

// The encoding the entry itself declares: flag bit 11, a Unicode block, then its host.
TextEncoding declaredEncoding(const StoredEntryText& entry);

// The part as text. `encoding` Auto takes the declared one; `codePage` is the one for
// undeclared 8-bit bytes, 0 for the system's: UTF-8 for entries made on Unix, when well-formed,
// and Windows-1252 otherwise. A name has "\" between folders and ends before any NUL, as the
// engine's callbacks carry names as NUL-terminated texts.
std::u16string decodeEntryText(const StoredEntryText& entry, TextPart part, TextEncoding encoding,
                               std::int32_t codePage);

}  // namespace zip::engine
