/*
 * Converts doubles to and from text in two styles, and doubles to 32-bit integers. floatToText and
 * textToFloat follow the decimal separator of the given settings, while the file functions use a
 * point whatever the settings. floatToText lays out the digits and exponent that toDecimal splits
 * off; both parsers check their text first and finish in parseAscii, which returns nothing unless
 * the whole text is one finite number.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace platform {

namespace {

// Rounding to 15 significant digits hides binary noise: 0.1 + 0.2 is shown as 0.3.
constexpr int kGeneralDigits = 15;

// Significant digits (no trailing zeros) and the decimal exponent of the first digit.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Decimal toDecimal(double value) {
    char buf[64];
    // Scientific precision counts the digits after the point, hence one less. 1234.5 is written as
    // 1.23450000000000e+03 and ends up as digits 12345 with exponent 3. The buffer has room for a
    // sign, 15 digits, the point and an exponent, so ec needs no test.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value,
                                         std::chars_format::scientific, kGeneralDigits - 1);
    Decimal d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.')
            d.digits.push_back(*p);
    }
    // from_chars refuses a leading plus, so it is stepped over; a minus is left for it to read.
    std::from_chars(p + 1 + (p[1] == '+'), end, d.exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

QString trimmedOfBlanks(QStringView text) {
    return text.trimmed().toString();
}

std::optional<double> parseAscii(const std::string& ascii) {
    double value = 0;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Each test stops something different: ec a value out of range such as 1e999, ptr any trailing
    // text, and isfinite the words inf and nan, which from_chars accepts.
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

QString floatToText(double value, const FormatSettings& settings) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero compares equal too, so it loses its sign.
    if (value == 0)
        return QStringLiteral("0");

    const Decimal d = toDecimal(value);
    // Position of the decimal point counted from the first digit, as 0.d1d2... × 10^point.
    const int point = d.exponent + 1;
    QString text;
    if (d.negative)
        text += u'-';

    // 1e15 has point 16 and becomes 1E15, while 123456789012345 has point 15 and stays plain. At
    // the small end 0.0001 has point -3 and stays plain, and 0.00001 becomes 1E-5.
    if (point > kGeneralDigits || point < -3) {
        text += QChar(d.digits[0]);
        if (d.digits.size() > 1) {
            text += settings.decimalSeparator;
            text += QLatin1StringView(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
        }
        text += u'E';
        text += QString::number(d.exponent);
        return text;
    }

    const auto digitCount = int(d.digits.size());
    // The three layouts, with a point as separator: 0.05 has digits 5 and point -1, so one zero is
    // put after the separator; 1200 has digits 12 and point 4, so two zeros are added; 12.5 has
    // digits 125 and point 2, so it is split after the 2.
    if (point <= 0) {
        text += u'0';
        text += settings.decimalSeparator;
        text += QString(-point, u'0');
        text += QLatin1StringView(d.digits.data(), digitCount);
    } else if (digitCount <= point) {
        text += QLatin1StringView(d.digits.data(), digitCount);
        text += QString(point - digitCount, u'0');
    } else {
        text += QLatin1StringView(d.digits.data(), point);
        text += settings.decimalSeparator;
        text += QLatin1StringView(d.digits.data() + point, digitCount - point);
    }
    return text;
}

std::optional<double> textToFloat(QStringView text, const FormatSettings& settings) {
    const QString trimmed = trimmedOfBlanks(text);
    std::string ascii;
    ascii.reserve(std::size_t(trimmed.size()));
    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    auto isDigit = [&](qsizetype k) { return k < n && trimmed[k] >= u'0' && trimmed[k] <= u'9'; };

    if (i < n && (trimmed[i] == u'-' || trimmed[i] == u'+')) {
        if (trimmed[i] == u'-')
            ascii.push_back('-');
        ++i;
    }
    // Counts digits on both sides of the separator, so "5." and ".5" pass while a lone separator
    // or sign is refused.
    int mantissaDigits = 0;
    for (; isDigit(i); ++i, ++mantissaDigits)
        ascii.push_back(char(trimmed[i].unicode()));
    // With a comma as separator "1,5" is turned into 1.5 for parseAscii, whereas "1.5" stops at
    // the point and fails the end test below.
    if (i < n && trimmed[i] == settings.decimalSeparator) {
        ascii.push_back('.');
        for (++i; isDigit(i); ++i, ++mantissaDigits)
            ascii.push_back(char(trimmed[i].unicode()));
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < n && (trimmed[i] == u'-' || trimmed[i] == u'+'))
            ascii.push_back(char(trimmed[i++].unicode()));
        if (!isDigit(i))
            return std::nullopt;
        for (; isDigit(i); ++i)
            ascii.push_back(char(trimmed[i].unicode()));
    }
    if (i != n)
        return std::nullopt;
    return parseAscii(ascii);
}

QString fileFloatToText(double value, int significantDigits) {
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significantDigits);
    // General format may switch to an exponent: 1234567 with 6 digits gives 1.23457e+06.
    return QString::fromLatin1(buf, end - buf);
}

std::optional<double> fileTextToFloat(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Taken straight into a short string: a load parses a number for every element it reads.
    // Nothing beyond ASCII belongs to a number.
    std::string ascii;
    ascii.reserve(std::size_t(trimmed.size()));
    for (const QChar c : trimmed) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        ascii.push_back(char(c.unicode()));
    }
    // from_chars takes no plus sign, but would take a minus left behind by dropping one.
    if (ascii.front() == '+') {
        // "+5" is read as 5 and "+-5" is refused; a lone "+" leaves an empty text, which
        // parseAscii refuses.
        ascii.erase(0, 1);
        if (!ascii.empty() && ascii.front() == '-')
            return std::nullopt;
    }
    return parseAscii(ascii);
}

std::int32_t truncToInt32(double value) {
    if (std::isnan(value))
        return 0;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Clamped before the cast, because casting a double outside the range is undefined: 3e9 gives
    // 2147483647. Within the range the fraction is dropped toward zero, so -2.7 gives -2.
    if (value <= double(lo))
        return lo;
    if (value >= double(hi))
        return hi;
    return static_cast<std::int32_t>(value);
}

}  // namespace platform
