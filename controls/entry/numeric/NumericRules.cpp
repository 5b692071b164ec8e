/*
 * Computes, without touching a widget, what numeric fields store, show and let through. Text is
 * parsed by textToFloat and then snapped, limited or converted between units, in an order that
 * depends on the rule set. No state is kept: step, limits and units arrive as arguments, and only
 * the vetted assign functions change them. The outer functions, labeled and vetted hold three sets
 * of conventions in which functions of the same name differ, so a change to one does not carry
 * over to the others.
 */
#include "controls/entry/numeric/NumericRules.h"

#include <algorithm>
#include <cmath>

#include "platform/text/NumberText.h"

namespace controls::numeric_rules {

namespace {

double toShown(double stored, const Settings& s) {
    if (!s.measureUnitEnable)
        return stored;
    return ConvertMeasureUnit(s.measureUnitSystem, s.measureUnitUser, stored, s.precision);
}

double toStored(double shown, const Settings& s) {
    if (!s.measureUnitEnable)
        return shown;
    return ConvertMeasureUnit(s.measureUnitUser, s.measureUnitSystem, shown, s.precision);
}

std::optional<double> finite(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whether `text` holds `c` anywhere but in the part the typed character replaces.
bool holdsOutsideSelection(const Typing& typing, QChar c) {
    // The selection runs from `from` up to but not including `to`. In "1.5" with ".5" selected, a
    // new separator is let in because the old one is about to be replaced; with nothing selected
    // every position counts.
    const qsizetype from = typing.selectionStart;
    const qsizetype to = from + typing.selectionLength;
    for (qsizetype i = 0; i < typing.text.size(); ++i) {
        if (typing.text[i] == c && (i < from || i >= to))
            return true;
    }
    return false;
}

}  // namespace

// Weighs the multiples on both sides of x. With step 5, 7.5 goes to 10 and -7.5 to -5, since a tie
// goes up and not away from zero. A very large x over a small step can overflow to infinity, which
// the callers test for.
double snap(double x, double precision) {
    if (precision == 0)
        return x;
    const double quotient = x / precision;
    const double up = precision * std::ceil(quotient);
    const double down = precision * std::floor(quotient);
    return x - down < up - x ? down : up;
}

bool limitsApply(const Settings& settings) {
    return !settings.disableLimit && !(settings.minValue == 0 && settings.maxValue == 0);
}

bool acceptsMinValue(double minValue, const Settings& settings) {
    return std::isfinite(minValue) && minValue <= settings.maxValue;
}

bool acceptsMaxValue(double maxValue, const Settings& settings) {
    return std::isfinite(maxValue) && maxValue >= settings.minValue;
}

QString shownText(double stored, const Settings& settings, const platform::FormatSettings& format) {
    return platform::floatToText(toShown(stored, settings), format);
}

std::optional<double> settledValue(double value, const Settings& settings) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double snapped = snap(value, settings.precision);
    // Both results are tested, because a finite value can overflow while being snapped or while
    // being converted for display.
    if (!std::isfinite(snapped) || !std::isfinite(toShown(snapped, settings)))
        return std::nullopt;
    return snapped;
}

std::optional<double> parsedValue(QStringView text, const Settings& settings,
                                  const platform::FormatSettings& format) {
    const auto typed = platform::textToFloat(text, format);
    if (!typed)
        return std::nullopt;
    // Snapping comes before conversion, so the step counts in the unit the user types in, whereas
    // settledValue snaps in the stored unit.
    return finite(toStored(snap(*typed, settings.precision), settings));
}

double textValue(QStringView text, double stored, const Settings& settings,
                 const platform::FormatSettings& format) {
    return parsedValue(text, settings, format).value_or(stored);
}

double entryValue(QStringView text, const Settings& settings,
                  const platform::FormatSettings& format) {
    const auto typed = platform::textToFloat(text, format);
    if (!typed)
        return 0;
    const double value = toStored(*typed, settings);
    // settledValue serves only as a test here; the value goes back unsnapped, and
    // TNumericEdit::DoEnter has SetValue snap it.
    return settledValue(value, settings) ? value : 0;
}

Outcome enter(QStringView text, double stored, const Settings& settings,
              const platform::FormatSettings& format) {
    const double value = textValue(text, stored, settings, format);
    if (limitsApply(settings)) {
        // A limit is returned without snapping. With maximum 12 and step 5, a typed 14 snaps to 15
        // and becomes 12, while a typed 12 snaps to 10 and stays 10.
        if (value < settings.minValue)
            return {shownText(settings.minValue, settings, format), settings.minValue};
        if (value > settings.maxValue)
            return {shownText(settings.maxValue, settings, format), settings.maxValue};
    }
    Outcome outcome;
    outcome.text = shownText(value, settings, format);
    // Reading the shown text back makes the stored value equal to what GetValue gives for the
    // untouched text, even where formatting drops digits.
    outcome.stored = textValue(outcome.text, stored, settings, format);
    return outcome;
}

Outcome exit(QStringView text, double stored, bool validation, const Settings& settings,
             const platform::FormatSettings& format) {
    double value = stored;
    if (validation)
        value = settledValue(stored, settings).value_or(stored);
    else
        value = textValue(text, stored, settings, format);
    return {shownText(value, settings, format), value};
}

QChar filterTypedCharacter(QChar typed, const Typing& typing, const Settings& settings,
                           const platform::FormatSettings& format) {
    if ((typed >= u'0' && typed <= u'9') || typed == kBackspace || typed == kEnter)
        return typed;
    // Translated before the separator test, so that it meets the same checks as a typed decimal
    // separator and can still be dropped.
    if (typed == format.thousandSeparator)
        typed = format.decimalSeparator;
    if (typed == format.decimalSeparator) {
        // The step's own text decides: 0.5 contains the separator and 5 does not. Step 0 means no
        // snapping, so decimals are allowed.
        const bool stepHasDecimals =
            settings.precision == 0 ||
            platform::floatToText(settings.precision, format).contains(format.decimalSeparator);
        if (stepHasDecimals && !holdsOutsideSelection(typing, typed))
            return typed;
        return {};
    }
    if (typed == u'-') {
        const bool signAllowed = settings.disableLimit || settings.minValue < 0 ||
                                 (settings.minValue == 0 && settings.maxValue == 0);
        if (typing.selectionStart == 0 && signAllowed && !holdsOutsideSelection(typing, typed))
            return typed;
    }
    return {};
}

namespace labeled {

bool limitsDefined(const Limits& limits) {
    return limits.minValue != 0 || limits.maxValue != 0;
}

bool acceptsMinValue(double minValue, const Limits& limits) {
    return std::isfinite(minValue) && minValue <= limits.maxValue;
}

bool acceptsMaxValue(double maxValue, const Limits& limits) {
    return std::isfinite(maxValue) && maxValue >= limits.minValue;
}

namespace {

// Snaps the limit too, which settledValue below does not: with maximum 12 and step 5, 14 becomes
// 12 and then 10.
std::optional<double> limitedAndSnapped(double value, const Limits& limits) {
    if (limitsDefined(limits)) {
        if (value > limits.maxValue)
            value = limits.maxValue;
        if (value < limits.minValue)
            value = limits.minValue;
    }
    return finite(snap(value, limits.precision));
}

}  // namespace

double textValue(QStringView text, double stored, const Limits& limits,
                 const platform::FormatSettings& format) {
    // Infinity is ruled out before limiting, which would otherwise turn it into an ordinary limit.
    if (const auto typed = platform::textToFloat(text, format); typed && std::isfinite(*typed))
        if (const auto value = limitedAndSnapped(*typed, limits))
            return *value;
    return limitedAndSnapped(stored, limits).value_or(stored);
}

std::optional<double> settledValue(double value, const Limits& limits) {
    if (!std::isfinite(value))
        return std::nullopt;
    if (limitsDefined(limits)) {
        if (value < limits.minValue)
            return limits.minValue;
        if (value > limits.maxValue)
            return limits.maxValue;
    }
    return finite(snap(value, limits.precision));
}

IntOutcome intOutcome(int n, const Limits& limits, const platform::FormatSettings& format) {
    // A limit need not be whole: with limits 0.5 to 10, 0 is stored as 0.5. A number in range is
    // kept without snapping, so 7 stays 7 at step 5.
    if (limitsDefined(limits) && (n < limits.minValue || n > limits.maxValue)) {
        const double limit = n < limits.minValue ? limits.minValue : limits.maxValue;
        return {limit, platform::floatToText(limit, format)};
    }
    return {double(n), QString::number(n)};
}

int textInt(QStringView text, double stored) {
    bool whole = false;
    // toInt fails for empty text, for a fraction such as "3.5" and for numbers beyond int, and
    // then the stored value is used.
    const int n = text.toString().toInt(&whole, 10);
    return whole ? n : platform::truncToInt32(stored);
}

std::vector<int> intRewrites(int r, const Limits& limits) {
    std::vector<int> calls;
    if (limits.minValue != 0 && limits.maxValue != 0) {
        if (r > limits.maxValue)
            calls.push_back(platform::truncToInt32(limits.maxValue));
        else if (r < limits.minValue)
            calls.push_back(platform::truncToInt32(limits.minValue));
    }
    // Worked out from r, not from the limit pushed before it, and cut toward zero: with step 5, 17
    // gives 15 and -7 gives -5.
    if (limits.precision != 0)
        calls.push_back(
            platform::truncToInt32(limits.precision * std::trunc(r / limits.precision)));
    return calls;
}

QChar filterTypedCharacter(QChar typed, const Typing& typing, const Limits& limits,
                           const platform::FormatSettings& format) {
    if ((typed >= u'0' && typed <= u'9') || typed == kBackspace || typed == kEnter)
        return typed;
    if (typed == format.decimalSeparator) {
        const bool stepHasDecimals =
            platform::floatToText(limits.precision, format).contains(format.decimalSeparator);
        if (stepHasDecimals && !holdsOutsideSelection(typing, typed))
            return typed;
        return {};
    }
    if (typed == u'-') {
        const bool signAllowed =
            limits.minValue < 0 || (limits.minValue == 0 && limits.maxValue == 0);
        if (typing.selectionStart == 0 && signAllowed && !holdsOutsideSelection(typing, typed))
            return typed;
    }
    return {};
}

}  // namespace labeled

namespace vetted {

double limitedValue(double x, const Settings& settings) {
    if (!limitsApply(settings))
        return x;
    if (x > settings.maxValue)
        return settings.maxValue;
    if (x < settings.minValue)
        return settings.minValue;
    return x;
}

double roundedUpValue(double x, double precision) {
    return precision == 0 ? x : precision * std::ceil(x / precision);
}

double roundedDownValue(double x, double precision) {
    return precision == 0 ? x : precision * std::floor(x / precision);
}

double roundedValue(double x, const Settings& settings) {
    if (settings.precision == 0)
        return x;
    const double down = roundedDownValue(x, settings.precision);
    const double up = roundedUpValue(x, settings.precision);
    // A neighbour outside the limits loses even when it is nearer. With limits 2 to 13 and step 5,
    // 2 becomes 5 although 0 is nearer, and 13 becomes 10 although 15 is nearer.
    if (limitsApply(settings)) {
        if (down < settings.minValue)
            return up;
        if (up > settings.maxValue)
            return down;
    }
    return x - down < up - x ? down : up;
}

std::optional<double> acquiredValue(QStringView text, const Settings& settings,
                                    const platform::FormatSettings& format) {
    const auto typed = platform::textToFloat(text.trimmed(), format);
    if (!typed || !std::isfinite(*typed))
        return std::nullopt;
    return finite(roundedValue(limitedValue(*typed, settings), settings));
}

std::optional<double> settledValue(double value, const Settings& settings) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Not limited, yet roundedValue still leans toward the limits: with limits 0 to 12 and step 5,
    // 104 becomes 100 and not the nearer 105.
    return finite(roundedValue(value, settings));
}

// From the initial 0 and 0, a minimum of 5 is pulled to 0, so a range of 5 to 10 needs its maximum
// assigned first.
void assignMinValue(double minValue, Settings& settings) {
    if (std::isfinite(minValue))
        settings.minValue = std::min(minValue, settings.maxValue);
}

void assignMaxValue(double maxValue, Settings& settings) {
    if (std::isfinite(maxValue))
        settings.maxValue = std::max(maxValue, settings.minValue);
}

int roundedInt(double value) {
    return platform::truncToInt32(value >= 0 ? value + 0.5 : value - 0.5);
}

QString rangeHint(const Settings& settings, const platform::FormatSettings& format) {
    if (settings.minValue == 0 && settings.maxValue == 0)
        return {};
    // The ends are rounded inward, so limits 1 to 12 with step 5 read {5 ÷ 10}, the outermost
    // multiples a typed entry is snapped to.
    return u'{' +
           platform::floatToText(roundedUpValue(settings.minValue, settings.precision), format) +
           QStringLiteral(" \u00F7 ") +
           platform::floatToText(roundedDownValue(settings.maxValue, settings.precision), format) +
           u'}';
}

}  // namespace vetted

}  // namespace controls::numeric_rules
