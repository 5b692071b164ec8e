#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 of archive names and comments. Standard C++ only, shared by the component and the
// engine library so that both accept and reject the same bytes.
namespace zip::engine {

// The length of the sequence that `lead` starts, 5- and 6-byte forms included; -1 for a
// continuation byte, 0xFE and 0xFF.
constexpr int UTF8SeqLen(std::uint8_t lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return -1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    if (lead < 0xFE)
        return 6;
    return -1;
}

// The number of multi-byte sequences in the bytes (0 for pure ASCII), or -1 when a lead byte is
// wrong, a sequence is cut short or a following byte is no continuation byte. Only the shape is
// checked: overlong forms count, the decoder below rejects them.
constexpr int UTF8Count(const std::uint8_t* bytes, std::ptrdiff_t length) {
    int count = 0;
    std::ptrdiff_t i = 0;
    while (i < length) {
        const int len = UTF8SeqLen(bytes[i]);
        if (len < 0 || len > length - i)
            return -1;
        for (int k = 1; k < len; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return -1;
        }
        if (len > 1)
            ++count;
        i += len;
    }
    return count;
}

// Strict decoding: overlong forms, surrogates, values above U+10FFFF and 5- and 6-byte forms
// give nothing.
inline std::optional<std::u16string> decodeUtf8(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        const int len = UTF8SeqLen(lead);
        if (len < 1 || len > 4 || static_cast<std::size_t>(len) > bytes.size() - i)
            return std::nullopt;
        if (len == 1) {
            text.push_back(lead);
            ++i;
            continue;
        }
        char32_t value = lead & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            value = (value << 6) | (next & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[len] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        if (value >= 0x10000) {
            value -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(value));
        }
        i += static_cast<std::size_t>(len);
    }
    return text;
}

// Never fails: a surrogate without its partner becomes U+FFFD.
inline std::string encodeUtf8(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t value = text[i];
        if (value >= 0xD800 && value <= 0xDFFF) {
            const bool paired = value < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                                text[i + 1] <= 0xDFFF;
            if (paired) {
                value = 0x10000 + ((value - 0xD800) << 10) + (text[++i] - 0xDC00);
            } else {
                value = 0xFFFD;
            }
        }
        if (value < 0x80) {
            bytes.push_back(static_cast<char>(value));
        } else if (value < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (value >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else if (value < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | (value >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (value >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return bytes;
}

}  // namespace zip::engine
