/*
 * Turns doubles into text and back, for the screen with the separators of FormatSettings and for
 * files with a plain point. Both rest on to_chars and from_chars, which ignore the locale. A
 * pattern takes four steps: it is split into sections for positive, negative and zero, the chosen
 * section is measured, the magnitude is rounded to the digits it asks for, and a second walk
 * places them among the literals. The measuring and the placing walk must agree on what is a
 * quote, a placeholder or an exponent, so they share the same tests.
 */
#include "platform/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace platform {

namespace {

// At 15 significant digits the noise of binary fractions stays out of sight: 0.1 + 0.2 shows as
// 0.3.
constexpr int kGeneralDigits = 15;

// Significant digits (no trailing zeros) and the decimal exponent of the first digit.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// 1250 is written as 1.25000000000000e+03 and comes out as digits "125" with exponent 3.
Decimal toDecimal(double value) {
    char buf[64];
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
    // from_chars takes a minus but no plus, so the plus of "e+03" is stepped over.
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
    // from_chars reports a value such as 1e999 as out of range and stops at the first character
    // that does not fit, which the test of ptr catches. It does accept "inf" and "nan", hence
    // isfinite.
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Pattern layout. The digits are rounded first, from the counts of one pattern section; a second
// walk over the section then places them among its literals.

// Delphi-era patterns never show more than 18 digits; the cap also bounds every buffer below.
constexpr int kMaxPatternDigits = 18;
// Smaller magnitudes have at most 18 integer digits. With the point and the 19 fraction digits
// roundFixed may ask for, that is 38 characters, within the 64 of charsOf.
constexpr double kPatternLimit = 1e18;
constexpr int kMaxExponentDigits = 4;

bool isQuote(QChar c) {
    return c == u'\'' || c == u'"';
}

bool isPlaceholder(QChar c) {
    return c == u'0' || c == u'#';
}

// Without a sign after it the letter is plain text, so the E in "0 EUR" starts no exponent.
bool startsExponent(QStringView section, qsizetype i) {
    return (section[i] == u'E' || section[i] == u'e') && i + 1 < section.size() &&
           (section[i + 1] == u'+' || section[i + 1] == u'-');
}

// Index just past the quoted text that starts at `i`; an unclosed quote runs to the end.
qsizetype skipQuoted(QStringView section, qsizetype i) {
    const QChar quote = section[i];
    for (++i; i < section.size() && section[i] != quote; ++i) {
    }
    return std::min(i + 1, section.size());
}

// The sections of a pattern, split at semicolons outside quotes; a fourth and later are ignored.
struct Sections {
    QStringView part[3];
    int count = 0;
};

Sections splitSections(QStringView pattern) {
    Sections s;
    qsizetype start = 0;
    // i goes as far as the size itself so that the end closes the last section: "0.0;;" gives
    // "0.0" and two empty ones, an empty pattern a single empty one.
    for (qsizetype i = 0; i <= pattern.size() && s.count < 3;) {
        if (i == pattern.size() || pattern[i] == u';') {
            s.part[s.count++] = pattern.mid(start, i - start);
            start = ++i;
        } else if (isQuote(pattern[i])) {
            i = skipQuoted(pattern, i);
        } else {
            ++i;
        }
    }
    return s;
}

struct SectionShape {
    int intPlaceholders = 0;
    int minIntDigits = 0;
    int fracPlaceholders = 0;
    int minFracDigits = 0;
    bool scientific = false;
    int exponentDigits = 0;
    // A comma strictly between these two integer placeholders groups; elsewhere it is text.
    qsizetype firstIntPlaceholder = -1;
    qsizetype lastIntPlaceholder = -1;
    bool grouping = false;
};

// "#,##0.0#" has 4 integer placeholders with at least 1 digit shown, 2 fraction placeholders with
// at least 1 shown, and grouping, as its comma stands before the last integer placeholder.
SectionShape shapeOf(QStringView section) {
    SectionShape shape;
    bool inFraction = false;
    int firstIntZero = -1;
    qsizetype firstComma = -1;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            i = skipQuoted(section, i);
            continue;
        }
        if (startsExponent(section, i)) {
            shape.scientific = true;
            for (i += 2; i < section.size() && section[i] == u'0'; ++i)
                ++shape.exponentDigits;
            // What follows the exponent is literal text and asks for no digits.
            break;
        }
        if (isPlaceholder(c) && inFraction) {
            ++shape.fracPlaceholders;
            if (c == u'0')
                shape.minFracDigits = shape.fracPlaceholders;
        } else if (isPlaceholder(c)) {
            if (c == u'0' && firstIntZero < 0)
                firstIntZero = shape.intPlaceholders;
            ++shape.intPlaceholders;
            if (shape.firstIntPlaceholder < 0)
                shape.firstIntPlaceholder = i;
            shape.lastIntPlaceholder = i;
        } else if (c == u'.') {
            inFraction = true;
        } else if (c == u',' && !inFraction && shape.firstIntPlaceholder >= 0 && firstComma < 0) {
            firstComma = i;
        }
        ++i;
    }
    // From the first 0 on every place is filled: "#0##" shows at least 3 digits.
    if (firstIntZero >= 0)
        shape.minIntDigits = shape.intPlaceholders - firstIntZero;
    // Testing the first comma is enough: if it stands after the last placeholder, so do the
    // others.
    shape.grouping = firstComma >= 0 && firstComma < shape.lastIntPlaceholder;
    shape.exponentDigits = std::clamp(shape.exponentDigits, 1, kMaxExponentDigits);
    return shape;
}

// True when `magnitude` lies exactly halfway between two multiples of 10^-place, that is when
// 2 × magnitude × 10^place is an odd integer. With magnitude = m × 2^e, m odd, that needs
// e = −place − 1 and, for a negative place, m divisible by 5^−place.
bool isExactHalf(double magnitude, int place) {
    int e = 0;
    auto m = static_cast<std::uint64_t>(std::ldexp(std::frexp(magnitude, &e), 53));
    e -= 53;
    // Zero stays even however often it is halved, so the loop below would not end.
    if (m == 0)
        return false;
    while ((m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    // 0.125 is 1 × 2^-3, which fits place 2. 250 is 125 × 2^1, which fits place -2, and 125 is
    // divisible by 25, so 250 lies halfway between 200 and 300.
    if (e != -place - 1)
        return false;
    std::uint64_t five = 1;
    for (int k = 0; k < -place; ++k) {
        // The next power would exceed m and cannot divide it; stopping here also keeps five from
        // overflowing.
        if (five > m / 5)
            return false;
        five *= 5;
    }
    return m % five == 0;
}

// Adds one unit in the last place of a digit string (points are stepped over); a carry out of
// the first digit prepends a "1" and reports it.
bool incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.')
            continue;
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// The rounded magnitude: integer digits without leading zeros, fraction digits, and in the
// scientific form the exponent shown.
struct Laid {
    std::string intDigits;
    std::string fracDigits;
    int exponent = 0;
    bool zero = true;
};

std::string charsOf(double magnitude, std::chars_format format, int precision) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, format, precision);
    return std::string(buf, end);
}

// to_chars alone sends an exact tie to the even digit, 0.125 to "0.12". Here the tie is written as
// "0.125", loses its 5 and is stepped up to "0.13". Magnitudes that are no exact tie keep the
// result of to_chars.
Laid roundFixed(double magnitude, int fractionDigits) {
    std::string text = charsOf(magnitude, std::chars_format::fixed, fractionDigits);
    if (magnitude != 0 && isExactHalf(magnitude, fractionDigits)) {
        // The tie is exact one digit further (a trailing 5): drop it and step away from zero.
        text = charsOf(magnitude, std::chars_format::fixed, fractionDigits + 1);
        text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        incrementDigits(text);
    }
    Laid laid;
    const auto point = text.find('.');
    laid.intDigits = text.substr(0, point);
    if (point != std::string::npos)
        laid.fracDigits = text.substr(point + 1);
    // A lone "0" vanishes too, so 0.5 under "#.0" shows as ".5"; for a 0 placeholder layOut pads
    // it back.
    laid.intDigits.erase(0, laid.intDigits.find_first_not_of('0'));
    // Judged after rounding: 0.001 at two fraction digits counts as zero.
    laid.zero =
        laid.intDigits.empty() && laid.fracDigits.find_first_not_of('0') == std::string::npos;
    return laid;
}

// `significant` digits in scientific form, `leading` of them before the point.
Laid roundScientific(double magnitude, int significant, int leading) {
    Laid laid;
    if (magnitude == 0) {
        laid.fracDigits.assign(std::size_t(significant - leading), '0');
        return laid;
    }
    laid.zero = false;
    auto split = [](const std::string& text, std::string& digits, int& exponent) {
        const auto e = text.find('e');
        for (std::size_t k = 0; k < e; ++k) {
            if (text[k] != '.')
                digits.push_back(text[k]);
        }
        std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                        exponent);
    };
    std::string digits;
    int exponent = 0;
    // One digit more than needed is written first, to spot a tie: 1.25 at two digits gives "125",
    // an exact half, and becomes "13".
    split(charsOf(magnitude, std::chars_format::scientific, significant), digits, exponent);
    if (digits.back() == '5' && isExactHalf(magnitude, significant - 1 - exponent)) {
        digits.pop_back();
        // 9.5 at one digit carries to "10"; the extra 0 goes and the exponent rises, giving 1 ×
        // 10^1.
        if (incrementDigits(digits)) {
            digits.pop_back();
            ++exponent;
        }
    } else {
        // Rounded afresh from the magnitude, since rounding the longer text would round twice.
        // split appends, so digits must be emptied first.
        digits.clear();
        split(charsOf(magnitude, std::chars_format::scientific, significant - 1), digits, exponent);
    }
    laid.intDigits = digits.substr(0, std::size_t(leading));
    laid.fracDigits = digits.substr(std::size_t(leading));
    // 12345 under "000.0E+0" has the digits 1235 and exponent 4; three digits before the point
    // make it 123.5E+2.
    laid.exponent = exponent - (leading - 1);
    return laid;
}

Laid roundFor(const SectionShape& shape, double magnitude) {
    if (!shape.scientific)
        return roundFixed(magnitude, std::min(shape.fracPlaceholders, kMaxPatternDigits));
    // A scientific section without integer placeholders still gets one digit before the point.
    // With both caps equal, significant cannot fall below leading, which roundScientific subtracts
    // from it.
    const int leading = std::clamp(shape.intPlaceholders, 1, kMaxPatternDigits);
    const int significant = std::min(leading + shape.fracPlaceholders, kMaxPatternDigits);
    return roundScientific(magnitude, significant, leading);
}

// 1234567.5 under "#,##0.0" has three integer digits more than placeholders. emitLeading writes
// "1,23" at the first placeholder, the four placeholders add "4,567" and the fraction follows,
// giving "1,234,567.5".
QString layOut(QStringView section, const SectionShape& shape, const Laid& laid,
               const FormatSettings& settings) {
    std::string intDigits = laid.intDigits;
    if (int(intDigits.size()) < shape.minIntDigits)
        intDigits.insert(0, std::size_t(shape.minIntDigits) - intDigits.size(), '0');
    const auto intCount = int(intDigits.size());
    std::size_t fracShown = laid.fracDigits.size();
    while (fracShown > std::size_t(shape.minFracDigits) && laid.fracDigits[fracShown - 1] == '0')
        --fracShown;
    const bool grouping = shape.grouping && !shape.scientific;

    QString out;
    out.reserve(section.size() + 32);
    auto emitIntDigit = [&](int weight) {
        out += QChar::fromLatin1(intDigits[std::size_t(intCount - 1 - weight)]);
        // Separators follow the digits of weight 3, 6, 9 and so on, wherever the comma stands in
        // the pattern.
        if (grouping && weight > 0 && weight % 3 == 0)
            out += settings.thousandSeparator;
    };
    // Integer digits beyond the placeholders come out where the number starts.
    bool leadingDone = false;
    auto emitLeading = [&] {
        if (leadingDone)
            return;
        leadingDone = true;
        for (int w = intCount - 1; w >= shape.intPlaceholders; --w)
            emitIntDigit(w);
    };

    int intSeen = 0;
    std::size_t fracSeen = 0;
    bool inFraction = false;
    bool afterExponent = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(section, i);
            // An unclosed quote has no closing character to leave out. The first test covers a
            // quote that is the section's last character and would otherwise match itself.
            const qsizetype closing = end - 1 > i && section[end - 1] == c ? 1 : 0;
            out += section.mid(i + 1, end - i - 1 - closing);
            i = end;
            continue;
        }
        if (!afterExponent && startsExponent(section, i)) {
            emitLeading();
            out += c;
            if (laid.exponent < 0 || section[i + 1] == u'+')
                out += laid.exponent < 0 ? u'-' : u'+';
            const QString digits = QString::number(std::abs(laid.exponent));
            out += QString(std::max<qsizetype>(0, shape.exponentDigits - digits.size()), u'0');
            out += digits;
            // shapeOf counted these zeros as exponent digits, so they are not printed again.
            for (i += 2; i < section.size() && section[i] == u'0'; ++i) {
            }
            afterExponent = true;
            continue;
        }
        if (afterExponent) {
            out += c;
        } else if (isPlaceholder(c) && inFraction) {
            if (fracSeen < fracShown)
                out += QChar::fromLatin1(laid.fracDigits[fracSeen]);
            ++fracSeen;
        } else if (isPlaceholder(c)) {
            emitLeading();
            // Weight 0 is the units place. A # above the number's digits prints nothing; the zeros
            // for a 0 are already padded into intDigits.
            const int weight = shape.intPlaceholders - 1 - intSeen++;
            if (weight < intCount)
                emitIntDigit(weight);
        } else if (c == u'.' && !inFraction) {
            emitLeading();
            inFraction = true;
            // The separator needs a digit after it, so 5 under "0.##" is "5".
            if (fracShown > 0)
                out += settings.decimalSeparator;
        } else if (!(c == u',' && !inFraction && i > shape.firstIntPlaceholder &&
                     i < shape.lastIntPlaceholder && shape.firstIntPlaceholder >= 0)) {
            out += c;
        }
        ++i;
    }
    return out;
}

}  // namespace

QString floatToText(double value, const FormatSettings& settings) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    const Decimal d = toDecimal(value);
    // Position of the decimal point counted from the first digit, as 0.d1d2... × 10^point.
    const int point = d.exponent + 1;
    QString text;
    if (d.negative)
        text += u'-';

    // 1e15 has point 16 and takes the exponent form, while 1e14 is written out. At the small end
    // 0.0001 has point -3 and is written out, and 0.00001 becomes 1E-5.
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

// Builds the ASCII form that from_chars reads, with a point for the user's decimal separator.
// Thousand separators are not accepted: with a decimal comma both "1.234,5" and "1.5" fail at the
// point.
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
    int mantissaDigits = 0;
    for (; isDigit(i); ++i, ++mantissaDigits)
        ascii.push_back(char(trimmed[i].unicode()));
    if (i < n && trimmed[i] == settings.decimalSeparator) {
        ascii.push_back('.');
        for (++i; isDigit(i); ++i, ++mantissaDigits)
            ascii.push_back(char(trimmed[i].unicode()));
    }
    // Digits on either side of the separator will do, so with a decimal point "5." and ".5" pass
    // and "." fails.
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

// 17 significant digits are enough to read any finite double back unchanged, and they fit the
// buffer easily.
QString fileFloatToText(double value, int significantDigits) {
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significantDigits);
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
        ascii.erase(0, 1);
        if (!ascii.empty() && ascii.front() == '-')
            return std::nullopt;
    }
    return parseAscii(ascii);
}

std::int32_t truncToInt32(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for a value
    // that does not fit. 2.9 gives 2, -2.9 gives -2 and 3e9 the largest int32.
    if (std::isnan(value))
        return 0;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (value <= double(lo))
        return lo;
    if (value >= double(hi))
        return hi;
    return static_cast<std::int32_t>(value);
}

QString formatFloat(QStringView pattern, double value, const FormatSettings& settings) {
    const Sections sections = splitSections(pattern);
    if (!std::isfinite(value) || std::abs(value) >= kPatternLimit || sections.part[0].isEmpty())
        return floatToText(value, settings);

    const bool negative = value < 0;
    // An empty second section, as in "0;;", counts as absent.
    const bool ownNegative = negative && sections.count > 1 && !sections.part[1].isEmpty();
    QStringView section = ownNegative ? sections.part[1] : sections.part[0];
    SectionShape shape = shapeOf(section);
    // Rounds the magnitude, since a section for negatives writes its own sign: -1234.5 under
    // "0.0;(0.0)" is "(1234.5)".
    Laid laid = roundFor(shape, std::abs(value));
    if (laid.zero) {
        // "-0" would read as another value than 0.
        const bool ownZero = sections.count > 2 && !sections.part[2].isEmpty();
        // The section can change here, so its shape is measured again: -0.04 under "0.00;(0.0)"
        // rounds to zero in the second section and is shown by the first as "0.00".
        section = ownZero ? sections.part[2] : sections.part[0];
        shape = shapeOf(section);
        return layOut(section, shape, roundFor(shape, 0.0), settings);
    }
    QString text = layOut(section, shape, laid, settings);
    // The minus goes before any literal at the start: -5 under "'x'0" is "-x5".
    if (negative && !ownNegative)
        text.prepend(u'-');
    return text;
}

}  // namespace platform
