/*
 * Converts between stored 8-bit text and QString by way of the platform and engine codecs, adding
 * the rules for counts, fallbacks and characters a code page lacks. Reading first cuts the input
 * to the count, then decodes it; only FromUTF8 retries failed UTF-8 as ANSI. Writing to ANSI or
 * OEM goes unit by unit and makes a second pass only if something had to be replaced. The
 * functions keep no state.
 */
#include "zip/text/TextConversions.h"

#include <optional>

#include "platform/text/Windows1252.h"
#include "zip/engine/CodePage437.h"
#include "zip/engine/Utf8.h"

namespace zip {

namespace {

QByteArray leading(const QByteArray& bytes, int count) {
    return count < 0 || count >= bytes.size() ? bytes : bytes.left(count);
}

// Relies on QChar being a single UTF-16 unit, like char16_t; the QString takes its own copy.
QString fromUtf16(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

QString fromAnsi(const QByteArray& bytes) {
    return fromUtf16(platform::cp1252::decode(std::string_view(bytes.constData(), bytes.size())));
}

std::optional<QString> fromStrictUtf8(const QByteArray& bytes) {
    const auto text = engine::decodeUtf8(std::string_view(bytes.constData(), bytes.size()));
    if (!text)
        return std::nullopt;
    return fromUtf16(*text);
}

// The encoder answers "?" for a character it lacks, so a "?" that came from any other unit means
// there is no such byte.
std::optional<char> toAnsi(char16_t unit) {
    const char byte = platform::cp1252::encode(char32_t{unit});
    if (byte == '?' && unit != u'?')
        return std::nullopt;
    return byte;
}

std::optional<char> toOem(char16_t unit) {
    const auto byte = engine::cp437::encode(unit);
    if (!byte)
        return std::nullopt;
    return static_cast<char>(*byte);
}

bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Stands in for a missing character with exactly one byte, which keeps positions in the converted
// bytes equal to those in the text.
constexpr char kReplacement = 0x1B;

}  // namespace

bool isKnownCodePage(int codePage) {
    return codePage == kCodePageOem || codePage == kCodePageAnsi || codePage == kCodePageUtf8;
}

QString FromUTF8(const QByteArray& bytes, int count) {
    const QByteArray input = leading(bytes, count);
    if (input.isEmpty())
        return {};
    // All or nothing: one invalid sequence makes the whole input ANSI. A lone byte E9 is no valid
    // UTF-8 and so reads as "é".
    if (std::optional<QString> text = fromStrictUtf8(input))
        return *text;
    return fromAnsi(input);
}

// The count is in UTF-16 units of the text, not in bytes of the result.
QByteArray ToUTF8(const QString& text, int count) {
    if (count == 0 || text.isEmpty())
        return {};
    const QStringView input = count < 0 ? QStringView(text) : QStringView(text).left(count);
    const std::string bytes = engine::encodeUtf8(std::u16string_view(
        reinterpret_cast<const char16_t*>(input.utf16()), static_cast<std::size_t>(input.size())));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString FromCodePage(const QByteArray& bytes, int codePage, int count) {
    const QByteArray input = leading(bytes, count);
    if (input.isEmpty())
        return {};
    // Unlike FromUTF8 there is no second try as ANSI, since the caller named the code page; empty
    // text for input that is not empty tells of the failure.
    if (codePage == kCodePageUtf8)
        return fromStrictUtf8(input).value_or(QString());
    if (codePage == kCodePageOem) {
        QString text;
        text.reserve(input.size());
        for (const char byte : input)
            text.append(QChar(engine::cp437::decode(static_cast<std::uint8_t>(byte))));
        return text;
    }
    return fromAnsi(input);
}

// The euro sign is the single byte 0x80 in ANSI but "#$20AC" in OEM, which lacks it. The result
// can therefore be longer than the text.
QByteArray ToAnsiOem(const QString& text, bool oem) {
    QByteArray converted;
    converted.reserve(text.size());
    bool replaced = false;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        // Surrogates are sorted out before either encoder sees them, as half a pair is no
        // character; each half gets its own escape.
        const std::optional<char> byte = isSurrogate(unit) ? std::nullopt
                                         : oem             ? toOem(unit)
                                                           : toAnsi(unit);
        replaced = replaced || !byte;
        converted.append(byte.value_or(kReplacement));
    }
    if (!replaced)
        return converted;
    // As the escape marks the replacements, an escape character of the text itself is
    // written the same way once any replacement was made.
    QByteArray escaped;
    // One byte was appended for each unit, so `i` also finds the original unit in `text`.
    for (qsizetype i = 0; i < converted.size(); ++i) {
        if (converted[i] == kReplacement)
            escaped +=
                "#$" + QByteArray::number(text[i].unicode(), 16).toUpper().rightJustified(4, '0');
        else
            escaped += converted[i];
    }
    return escaped;
}

// The cast matters where char is signed: lead bytes from 0x80 up would otherwise be negative.
int UTF8SeqLen(char lead) {
    return engine::UTF8SeqLen(static_cast<std::uint8_t>(lead));
}

int UTF8Count(const QByteArray& bytes) {
    return engine::UTF8Count(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             bytes.size());
}

}  // namespace zip
