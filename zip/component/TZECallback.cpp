/*
 * Converts texts between the engine's status records and Qt strings, and keeps the latest reply in
 * one reused buffer that the record's text points into, so the next reply ends the life of the
 * previous pointer.
 */
#include "zip/component/TZECallback.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zip {

namespace abi = engine::abi;

QString TZECallback::Text(const abi::StatusRecord& record, const void* text) {
    if (text == nullptr)
        return {};
    if (record.wide != 0)
        return QString::fromUtf16(static_cast<const char16_t*>(text));
    return QString::fromUtf8(static_cast<const char*>(text));
}

void TZECallback::Reply(abi::StatusRecord& record, const QByteArray& bytes, bool text) {
    const std::size_t length = static_cast<std::size_t>(bytes.size());
    // Sizes are multiples of 512: 507 bytes still fit in 512, 508 take 1024. The four zeros behind
    // the data end UTF-16 text as well as 8-bit text.
    if (buffer_.empty() || length + 4 >= buffer_.size())
        buffer_.assign(((length + 4) | 0x1FF) + 1, '\0');
    std::copy(bytes.begin(), bytes.end(), buffer_.begin());
    std::fill_n(buffer_.begin() + static_cast<std::ptrdiff_t>(length), 4, '\0');
    record.text = buffer_.data();
    if (text)
        record.wide = 0;
    record.argument1 = static_cast<std::int32_t>(length);
}

void TZECallback::ReplyWide(abi::StatusRecord& record, const QString& text) {
    const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // Reply puts the byte length into argument 1, so the value is set aside and restored.
    const std::int32_t argument1 = record.argument1;
    Reply(record, bytes, false);
    record.argument1 = argument1;
    record.wide = 1;
}

}  // namespace zip
