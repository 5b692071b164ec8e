/*
 * Adapts the Windows-1252 table to Qt strings, one UTF-16 unit per byte when decoding.
 */
#include "platform/text/Windows1252Text.h"

#include "platform/text/Windows1252.h"

namespace platform {

QString decodeWindows1252(QByteArrayView bytes) {
    // The characters start uninitialized; the loop must write each of them, which the equal
    // lengths ensure.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = QChar(cp1252::decode(static_cast<unsigned char>(b)));
    return text;
}

QByteArray encodeWindows1252(QStringView text) {
    const std::string bytes = cp1252::encode(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace platform
