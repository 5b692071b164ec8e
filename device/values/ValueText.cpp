/*
 * Converts between device values and their texts: hexadecimal HCF lines, element keys and user
 * numbers. Key building and number parsing avoid allocations because loads call them per element.
 * GetHexToken treats a run of blanks as one separator, while SkipHcfTokens and TakeHcfValues end a
 * token at every blank, so the two ways of counting differ on lines with double blanks.
 */
#include "device/values/ValueText.h"

#include <QStringList>
#include <QVarLengthArray>

#include "platform/text/NumberText.h"

namespace {

// Decimal digits of an int, with its sign.
constexpr int kMaxIndexDigits = 11;

// Writes the digits from the back of the buffer. For -12 the remainders are -2 and -1, giving "2",
// then "1" before it, then the sign; the loop runs at least once, so 0 gives "0".
void appendIndex(QString& key, int index) {
    char16_t digits[kMaxIndexDigits];
    int start = kMaxIndexDigits;
    // Counted in the negative range, which holds the lowest int too.
    int rest = index < 0 ? index : -index;
    do {
        digits[--start] = char16_t(u'0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (index < 0)
        digits[--start] = u'-';
    key.append(QStringView(digits + start, kMaxIndexDigits - start));
}

// Empties `key`, keeping room for `size` characters. Qt reallocates on a reserve of the present
// capacity, so the room is asked for only when it is missing.
void emptyWithRoom(QString& key, qsizetype size) {
    if (key.capacity() < size)
        key.reserve(size);
    key.resize(0);
}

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
        // Checked after every digit, so the 64-bit sum cannot overflow however long the token is.
        // Leading zeros are accepted.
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

// From "1", two blanks and "A", three values become 1, 0 and 10: the second token is empty. `rest`
// moves forward even when a token fails.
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
    QString key;
    SetElementKey(key, keyName, index);
    return key;
}

QString ElementKey(const QString& keyName, int first, int second) {
    QString key;
    SetElementKey(key, keyName, first, second);
    return key;
}

// `keyName` must not be the same string as `key`, which is emptied before the name is appended.
void SetElementKey(QString& key, const QString& keyName, int index) {
    emptyWithRoom(key, keyName.size() + kMaxIndexDigits);
    key.append(keyName);
    appendIndex(key, index);
}

void SetElementKey(QString& key, const QString& keyName, int first, int second) {
    // Room for two indices of the greatest length and the "_" between them.
    emptyWithRoom(key, keyName.size() + 2 * kMaxIndexDigits + 1);
    key.append(keyName);
    appendIndex(key, first);
    key.append(u'_');
    appendIndex(key, second);
}

}  // namespace device

bool TryParseUserFloat(QStringView text, double& value) {
    // Copied on the stack: a load parses a number for every element it reads.
    QVarLengthArray<QChar, 32> normalised(text.begin(), text.end());
    // "1,5" becomes "1.5". A text with both separators, such as "1.234,5", ends up with two points
    // and is rejected.
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        const qsizetype at = QStringView(normalised.data(), normalised.size()).indexOf(separator);
        if (at >= 0)
            normalised[at] = u'.';
    }
    const auto parsed =
        platform::fileTextToFloat(QStringView(normalised.data(), normalised.size()));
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
            // A token that exists but is not hexadecimal still answers true, with 0; false is kept
            // for a missing token.
            value = device::ParseHexToken(line.sliced(start, i - start)).value_or(0);
            return true;
        }
        ++index;
    }
}
