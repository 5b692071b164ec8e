/*
 * Fills a message pattern in one pass from left to right. At each percent sign parse() measures
 * and classifies the placeholder, formatInteger() renders numbers, and other text is copied
 * through character by character. Inserted text is not scanned again, so a percent sign inside an
 * argument stays literal.
 */
#include "zip/text/ZipFormat.h"

#include <vector>

namespace zip {

namespace {

struct Placeholder {
    qsizetype length = 0;  // 0: no placeholder here
    QChar kind;
    int width = 0;
    int precision = 0;
};

// Reading stops once the value reaches 1000, so it cannot exceed 9999 and padding stays bounded.
// From "12345" it takes 1234 and leaves the "5", which makes parse() reject the placeholder.
int readNumber(const QString& text, qsizetype& at) {
    int value = 0;
    while (at < text.size() && text[at].isDigit() && value < 1000)
        value = value * 10 + text[at++].digitValue();
    return value;
}

// The placeholder that starts with the "%" at `start`.
Placeholder parse(const QString& text, qsizetype start) {
    qsizetype at = start + 1;
    if (at >= text.size())
        return {};
    if (text[at] == QLatin1Char('%') || text[at] == QLatin1Char('s') ||
        text[at] == QLatin1Char('d'))
        return {2, text[at], 0, 0};
    Placeholder placeholder;
    if (text[at].isDigit())
        placeholder.width = readNumber(text, at);
    // A width alone is not accepted: "%5d" has no precision, so it comes out as plain text.
    if (at >= text.size() || text[at] != QLatin1Char('.'))
        return {};
    ++at;
    if (at >= text.size() || !text[at].isDigit())
        return {};
    placeholder.precision = readNumber(text, at);
    if (at >= text.size() || text[at] != QLatin1Char('d'))
        return {};
    placeholder.kind = QLatin1Char('d');
    placeholder.length = at + 1 - start;
    return placeholder;
}

QString formatInteger(qint64 value, const Placeholder& placeholder) {
    // Negating as unsigned also handles the smallest qint64, whose magnitude does not fit the
    // signed type. With "%5.2d", -7 becomes "7", "07", "-07" and then two blanks and "-07".
    QString digits =
        QString::number(value < 0 ? -static_cast<quint64>(value) : static_cast<quint64>(value));
    if (digits.size() < placeholder.precision)
        digits.prepend(QString(placeholder.precision - digits.size(), QLatin1Char('0')));
    if (value < 0)
        digits.prepend(QLatin1Char('-'));
    return digits.rightJustified(placeholder.width, QLatin1Char(' '));
}

}  // namespace

QString ZipFormat(const QString& pattern, std::initializer_list<ZipArg> args) {
    const std::vector<ZipArg> arguments(args);
    std::size_t next = 0;
    QString result;
    result.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size();) {
        const Placeholder placeholder =
            pattern[i] == QLatin1Char('%') ? parse(pattern, i) : Placeholder{};
        if (placeholder.length == 0) {
            result += pattern[i++];
            continue;
        }
        if (placeholder.kind == QLatin1Char('%')) {
            result += QLatin1Char('%');
        } else {
            const ZipArg* argument = next < arguments.size() ? &arguments[next] : nullptr;
            // Counts even when the argument is missing or of the wrong kind, so later placeholders
            // keep their own arguments; "%%" uses none.
            ++next;
            const qint64* number = argument ? std::get_if<qint64>(argument) : nullptr;
            const QString* text = argument ? std::get_if<QString>(argument) : nullptr;
            if (placeholder.kind == QLatin1Char('d') && number)
                result += formatInteger(*number, placeholder);
            else if (placeholder.kind == QLatin1Char('s') && text)
                result += *text;
            else
                result += pattern.mid(i, placeholder.length);
        }
        i += placeholder.length;
    }
    return result;
}

}  // namespace zip
