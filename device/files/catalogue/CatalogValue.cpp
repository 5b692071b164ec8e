/*
 * Splits one catalogue value into its firmware name, dash number, hidden text behind "#" and
 * reference between "<@:" and ":@>". parseCatalogValue finds the marks in the trimmed value, and
 * the road decides how much of the text the dash number is read from.
 */
#include "device/files/catalogue/CatalogValue.h"

namespace {

constexpr QStringView kReferenceOpen = u"<@:";
constexpr QStringView kReferenceClose = u":@>";

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString firstWord(QStringView text) {
    const qsizetype blank = text.indexOf(u' ');
    return (blank < 0 ? text : text.left(blank)).toString();
}

}  // namespace

QString catalogTrimRight(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] <= u' ')
        --end;
    return text.left(end).toString();
}

// Text without a dash gives 0, while a first dash not followed by two digits gives nothing:
// "AB-07x" is 7, "AB-3H" has no number.
std::optional<int> catalogDashNumber(QStringView text) {
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return 0;
    const QStringView digits = text.mid(dash + 1, 2);
    if (digits.size() != 2 || !isDigit(digits[0]) || !isDigit(digits[1]))
        return std::nullopt;
    return (digits[0].unicode() - u'0') * 10 + (digits[1].unicode() - u'0');
}

CatalogValue parseCatalogValue(const QString& raw, CatalogValueRoad road) {
    CatalogValue parsed;
    parsed.value = raw.trimmed();
    const QString& value = parsed.value;

    const qsizetype open = value.indexOf(kReferenceOpen);
    if (open >= 0) {
        const qsizetype start = open + kReferenceOpen.size();
        const qsizetype close = value.indexOf(kReferenceClose, start);
        if (close >= 0)
            parsed.reference = value.mid(start, close - start);
    }

    const qsizetype hash = value.indexOf(u'#');
    parsed.hasHash = hash >= 0;
    if (parsed.hasHash) {
        // "F1 #4ab <@:R:@>" hides "4ab ", has 4 cylinders and refers to "R". An opening mark that
        // is never closed still ends the hidden text.
        const qsizetype end = open > hash ? open : value.size();
        parsed.hidden = value.mid(hash + 1, end - hash - 1);
        if (hash + 1 < value.size() && isDigit(value[hash + 1]))
            parsed.cylinders = value[hash + 1].unicode() - u'0';
    }

    parsed.cut = value;
    // For "P12 X-05" the Obd road finds dash number 5 in the whole cut text; the other road looks
    // only at "P12" and gets 0.
    if (road == CatalogValueRoad::Obd) {
        const qsizetype plus = value.indexOf(u'+');
        if (plus >= 0)
            parsed.cut = catalogTrimRight(QStringView(value).left(plus));
        parsed.firmware = firstWord(parsed.cut);
        parsed.dashNumber = catalogDashNumber(parsed.cut);
    } else {
        parsed.firmware = firstWord(value);
        parsed.dashNumber = catalogDashNumber(parsed.firmware);
    }
    return parsed;
}
