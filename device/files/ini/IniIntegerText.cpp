/*
 * Parses text by choosing a base and a limit from its prefix and sign, then letting one digit loop
 * accumulate the magnitude in 64 bits before it is narrowed to 32.
 */
#include "device/files/ini/IniIntegerText.h"

namespace {

std::optional<int> digitValue(QChar ch, int base) {
    const char16_t c = ch.unicode();
    // Starting at `base` makes any character that is no digit fail the test below, as "a" does in
    // decimal text with its value of 10.
    int value = base;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    if (value >= base)
        return std::nullopt;
    return value;
}

// Digits of `base` only, at least one, with a value no larger than `limit`.
std::optional<qint64> unsignedOf(QStringView digits, int base, qint64 limit) {
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar ch : digits) {
        const std::optional<int> digit = digitValue(ch, base);
        if (!digit)
            return std::nullopt;
        value = value * base + *digit;
        // Checking after each digit keeps `value` within 32 bits before the next multiplication,
        // so text of any length cannot overflow the 64-bit product.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<qint32> iniTextToInteger(QStringView text) {
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        // Hexadecimal text is a bit pattern: 0xFFFFFFFF reads as -1.
        const std::optional<qint64> bits = unsignedOf(text.sliced(2), 16, 0xFFFFFFFFLL);
        if (!bits)
            return std::nullopt;
        return qint32(quint32(*bits));
    }
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const qint64 limit = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    const std::optional<qint64> magnitude = unsignedOf(text, 10, limit);
    if (!magnitude)
        return std::nullopt;
    return qint32(negative ? -*magnitude : *magnitude);
}
