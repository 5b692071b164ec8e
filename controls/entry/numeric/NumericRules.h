#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "device/values/conversion/MeasureUnit.h"
#include "platform/text/FormatSettings.h"

// What a numeric entry field decides about its text, apart from any widget: how a value snaps to
// the step, which typed characters it lets in, and what Enter, entry and exit make of the text.
// Every value these rules hand back to be stored is finite: a number too large for the step or
// the units counts as text that does not parse.
namespace controls::numeric_rules {

// The field's step, limits and units; values and limits are in the stored unit.
struct Settings {
    double precision = 0;
    double minValue = 0;
    double maxValue = 0;
    bool disableLimit = false;
    bool measureUnitEnable = false;
    TEnumMeasureUnit measureUnitSystem = muNone;
    TEnumMeasureUnit measureUnitUser = muNone;
};

// The nearer multiple of `precision`, a tie going up; precision 0 leaves `x` as it is.
double snap(double x, double precision);

// Limits apply unless switched off or both left at 0.
bool limitsApply(const Settings& settings);

// Whether a new lower (upper) limit may replace the current one: never across the other limit,
// and never a value that could not be stored.
bool acceptsMinValue(double minValue, const Settings& settings);
bool acceptsMaxValue(double maxValue, const Settings& settings);

// The value as the field shows it, in the text's unit.
QString shownText(double stored, const Settings& settings, const platform::FormatSettings& format);

// The value `SetValue` stores, or none when snapping or showing it leaves the finite range:
// such a value is ignored.
std::optional<double> settledValue(double value, const Settings& settings);

// The typed number snapped in the text's unit and converted to the stored unit, or none when
// the text does not parse or the result is not finite.
std::optional<double> parsedValue(QStringView text, const Settings& settings,
                                  const platform::FormatSettings& format);

// `GetValue`: the parsed value, or the stored one for a text that does not parse.
double textValue(QStringView text, double stored, const Settings& settings,
                 const platform::FormatSettings& format);

// The value entering the field makes of its text: a text that does not parse gives 0.
double entryValue(QStringView text, const Settings& settings,
                  const platform::FormatSettings& format);

struct Outcome {
    QString text;
    double stored = 0;
};

// Enter: a value out of range becomes the nearer limit itself; one in range is shown snapped
// and stored as read back from that text.
Outcome enter(QStringView text, double stored, const Settings& settings,
              const platform::FormatSettings& format);

// Leaving the field: with validation the typed text is thrown away; without it the text's value
// is taken unlimited.
Outcome exit(QStringView text, double stored, bool validation, const Settings& settings,
             const platform::FormatSettings& format);

// Where the typed character lands: the selection, or the cursor when nothing is selected.
struct Typing {
    QStringView text;
    int selectionStart = 0;
    int selectionLength = 0;
};

// The character the field lets through, or a null character for one it drops. The thousands
// separator comes back as the decimal separator; Enter passes for the field to act on.
QChar filterTypedCharacter(QChar typed, const Typing& typing, const Settings& settings,
                           const platform::FormatSettings& format);

inline constexpr char16_t kEnter = 0x0D;
inline constexpr char16_t kBackspace = 0x08;

// The labelled numeric entry's own conventions: its limits count when either is not 0, a value
// out of them becomes the limit itself without snapping, and its key filter neither translates
// the thousands separator nor lets a separator in unless the step has decimals.
namespace labeled {

struct Limits {
    double precision = 0;
    double minValue = 0;
    double maxValue = 0;
};

bool limitsDefined(const Limits& limits);
// Whether a new limit may replace the current one: never across the other, never infinite.
bool acceptsMinValue(double minValue, const Limits& limits);
bool acceptsMaxValue(double maxValue, const Limits& limits);

// The text's number limited and snapped, or the stored value's when the text does not parse or
// the result is not finite.
double textValue(QStringView text, double stored, const Limits& limits,
                 const platform::FormatSettings& format);

// What `SetDouble` stores: a violated limit, else the snapped value; none for a value that is
// not finite or does not snap to one.
std::optional<double> settledValue(double value, const Limits& limits);

// `SetInt`: the value stored and its text.
struct IntOutcome {
    double stored = 0;
    QString text;
};
IntOutcome intOutcome(int n, const Limits& limits, const platform::FormatSettings& format);

// The whole number `GetInt` reads: the text as one, or the stored value truncated.
int textInt(QStringView text, double stored);
// The `SetInt` calls `GetInt` makes for its number r, in order.
std::vector<int> intRewrites(int r, const Limits& limits);

QChar filterTypedCharacter(QChar typed, const Typing& typing, const Limits& limits,
                           const platform::FormatSettings& format);

}  // namespace labeled

// The conventions of the numeric entry whose owner vets each value: an entry is limited first,
// then snapped toward the inside of the limits, a crossing limit pulls the other, and integers
// round half away from zero. Its key filter is filterTypedCharacter above (its Enter is the
// field's to act on), with these Settings and no units.
namespace vetted {

// `x` inside the limits when they apply.
double limitedValue(double x, const Settings& settings);
// The multiple of the step at or above (below) `x`; `x` itself at step 0.
double roundedUpValue(double x, double precision);
double roundedDownValue(double x, double precision);
// The nearer multiple of the step, a tie going up, except that one outside the limits gives way
// to the other.
double roundedValue(double x, const Settings& settings);
// The typed number limited and snapped, or none when the text does not parse or the result is
// not finite.
std::optional<double> acquiredValue(QStringView text, const Settings& settings,
                                    const platform::FormatSettings& format);
// What `SetDouble` stores: `value` snapped, not limited; none when either is not finite.
std::optional<double> settledValue(double value, const Settings& settings);
// The limits after one is assigned: the assigned one is pulled onto the other when they cross.
// A limit that is not finite is ignored.
void assignMinValue(double minValue, Settings& settings);
void assignMaxValue(double maxValue, Settings& settings);
// Half away from zero.
int roundedInt(double value);
// The accepted range, "{min ÷ max}" with both ends on the step; empty when both limits are 0.
QString rangeHint(const Settings& settings, const platform::FormatSettings& format);

}  // namespace vetted

}  // namespace controls::numeric_rules
