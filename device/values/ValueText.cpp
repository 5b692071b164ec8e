#include "device/values/ValueText.h"

#include <QStringList>

#include "platform/NumberText.h"

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

}  // namespace

namespace device {

std::optional<int> ParseHexToken(QStringView token) {
    if (token.isEmpty())
        return std::nullopt;
    std::uint64_t v = 0;
    for (const QChar c : token) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        v = v * 16 + std::uint64_t(digit);
        if (v > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return int(std::uint32_t(v));
}

QStringView SkipHcfTokens(QStringView line, int count) {
    for (int i = 0; i < count; ++i) {
        const qsizetype blank = line.indexOf(u' ');
        line = blank < 0 ? QStringView() : line.sliced(blank + 1);
    }
    return line;
}

QString HcfLine(std::span<const int> tokens) {
    QStringList parts;
    parts.reserve(qsizetype(tokens.size()));
    for (const int token : tokens)
        parts << QString::number(std::uint32_t(token), 16).toUpper();
    return parts.join(u' ');
}

bool TakeHcfValues(QStringView& rest, std::span<int> values) {
    for (int& value : values) {
        const qsizetype blank = rest.indexOf(u' ');
        const QStringView token = blank < 0 ? rest : rest.first(blank);
        rest = blank < 0 ? QStringView() : rest.sliced(blank + 1);
        if (token.isEmpty()) {
            value = 0;
            continue;
        }
        const auto parsed = ParseHexToken(token);
        if (!parsed)
            return false;
        value = *parsed;
    }
    return true;
}

QString ElementKey(const QString& keyName, int index) {
    return keyName + QString::number(index);
}

QString ElementKey(const QString& keyName, int first, int second) {
    return keyName + QString::number(first) + u'_' + QString::number(second);
}

}  // namespace device

bool TryParseUserFloat(QStringView text, double& value) {
    QString normalised = text.toString();
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        const qsizetype at = normalised.indexOf(separator);
        if (at >= 0)
            normalised[at] = u'.';
    }
    const auto parsed = platform::fileTextToFloat(normalised);
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

bool GetHexToken(int n, QStringView line, int& value) {
    if (n < 0)
        return false;
    int index = 0;
    qsizetype i = 0;
    const qsizetype size = line.size();
    while (true) {
        while (i < size && isBlank(line[i]))
            ++i;
        if (i == size)
            return false;
        const qsizetype start = i;
        while (i < size && !isBlank(line[i]))
            ++i;
        if (index == n) {
            value = device::ParseHexToken(line.sliced(start, i - start)).value_or(0);
            return true;
        }
        ++index;
    }
}
