/*
 * Turns the name and comment of a new entry into stored bytes, and hands a stored record to the
 * shared decoder. encodeEntryText rewrites the name with headerForm and makes CP437 bytes of both
 * texts. Only when one of them goes beyond printable ASCII does the chosen encoding replace those
 * bytes or add Unicode blocks beside them.
 */
#include "runtime/zipengine/archive/EntryNameText.h"

#include <algorithm>

#include "platform/text/Windows1252.h"
#include "zip/engine/CodePage437.h"
#include "zip/engine/Crc32.h"
#include "zip/engine/EntryText.h"
#include "zip/engine/Utf8.h"

namespace zipengine {

namespace {

enum Encoding : std::int32_t { kAuto = 0, kNone = 1, kOem = 2, kUtf8 = 3, kUnicodePath = 4 };

bool needsUnicode(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char16_t ch) { return ch < 0x1F || ch > 0x7E; });
}

// Characters a Windows name cannot hold, kept visible and reversible as "#$" and two hex digits.
std::u16string headerForm(std::u16string_view name) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string form;
    for (const char16_t ch : name) {
        if (ch == u'\\') {
            form.push_back(u'/');
        } else if (ch < 0x20 ||
                   std::u16string_view(u"'*:<>?|").find(ch) != std::u16string_view::npos) {
            // Two digits are enough, because each character escaped here is below 0x80: "a:b"
            // becomes "a#$3Ab".
            form += u"#$";
            form.push_back(kHex[(ch >> 4) & 0xF]);
            form.push_back(kHex[ch & 0xF]);
        } else {
            form.push_back(ch);
        }
    }
    return form;
}

std::string oemBytes(std::u16string_view text) {
    std::string bytes;
    // One byte per UTF-16 unit, with a question mark where CP437 has no match, so text can be lost
    // here that only a Unicode form keeps.
    for (const char16_t ch : text)
        bytes.push_back(static_cast<char>(zip::engine::cp437::encode(ch).value_or('?')));
    return bytes;
}

std::string unicodeBlock(std::uint16_t tag, const std::string& stored, std::u16string_view text) {
    const std::string utf8 = zip::engine::encodeUtf8(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stored.data());
    const std::uint32_t crc =
        zip::engine::UpdateCRC32(bytes, static_cast<std::ptrdiff_t>(stored.size()), 0);
    // Counts the version byte, the four CRC bytes and the UTF-8 text, but not the tag and size
    // fields. For "é.txt" that is 5 + 6 = 11, in a block of 15 bytes.
    const std::size_t size = utf8.size() + 5;
    std::string block;
    put16(block, tag);
    put16(block, size);
    block.push_back(1);
    put32(block, crc);
    return block + utf8;
}

}  // namespace

EncodedText encodeEntryText(std::u16string_view name, std::u16string_view comment,
                            std::int32_t encodeAs) {
    const std::u16string form = headerForm(name);
    EncodedText out;
    out.name = oemBytes(form);
    out.comment = oemBytes(comment);
    const bool nameWide = needsUnicode(form);
    const bool commentWide = needsUnicode(comment);
    if (!nameWide && !commentWide)
        return out;
    // Two wide texts go out as flagged UTF-8; a single one keeps its CP437 bytes and gets one
    // block.
    if (encodeAs == kAuto)
        encodeAs = nameWide && commentWide ? kUtf8 : kUnicodePath;
    switch (encodeAs) {
        case kUtf8:
            out.name = zip::engine::encodeUtf8(form);
            out.comment = zip::engine::encodeUtf8(comment);
            out.utf8 = true;
            break;
        case kUnicodePath:
            // The CRC in a block is that of the bytes stored beside it, so out.name and
            // out.comment must stay CP437 here.
            if (nameWide)
                out.unicodeBlocks += unicodeBlock(0x7075, out.name, form);
            if (commentWide)
                out.unicodeBlocks += unicodeBlock(0x6375, out.comment, comment);
            break;
        case kNone: {
            out.name = platform::cp1252::encode(form);
            out.comment = platform::cp1252::encode(comment);
            const auto wide = [](const std::string& bytes) {
                return std::any_of(bytes.begin(), bytes.end(), [](char c) {
                    const auto byte = static_cast<unsigned char>(c);
                    return byte < 0x1F || byte > 0x7E;
                });
            };
            if (wide(out.name) || wide(out.comment))
                out.madeBy = 0x0B1E;
            break;
        }
        default:
            // kOem and unlisted values keep the CP437 bytes made at the top.
            break;
    }
    return out;
}

std::u16string decodeEntryName(const EntryRecord& entry, std::int32_t encoding,
                               std::int32_t codePage) {
    // The cast is unchecked, so the command block's numbers have to match
    // zip::engine::TextEncoding.
    return zip::engine::decodeEntryText(
        {entry.name, entry.comment, entry.extra, entry.flags, entry.madeBy},
        zip::engine::TextPart::Name, static_cast<zip::engine::TextEncoding>(encoding), codePage);
}

bool nameHoldsNul(const EntryRecord& entry) {
    return zip::engine::nameHoldsNul(
        {entry.name, entry.comment, entry.extra, entry.flags, entry.madeBy});
}

}  // namespace zipengine
