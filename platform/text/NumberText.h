#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "platform/text/FormatSettings.h"

namespace platform {

// The user interface's general number form: the shortest text of up to 15 significant digits,
// fixed notation unless the value is very large or very small ("1E-5", "1E20"), the decimal
// separator of `settings`, never "-0".
QString floatToText(double value, const FormatSettings& settings = FormatSettings::current());

// A number laid out by a pattern, as the user interface shows measured values ("0.00 V", "0°",
// "#,##0"). `0` is a digit always shown, `#` a digit shown when significant; the first `.` places
// the decimal separator of `settings`; a `,` between integer placeholders groups the integer digits
// in threes; `E+`, `E-`, `e+`, `e-` followed by `0`s write an exponent; text in '...' or "..." and
// every other character are copied. "positive;negative;zero" sections: a negative value in its own
// section shows no minus sign, and a value that rounds to zero takes the zero section without a
// minus sign. Halves of the value's exact decimal expansion round away from zero (0.125 with
// "0.00" is "0.13", 2.675, stored just below, is "2.67"). NaN, infinities and magnitudes of 1E18
// and above, and an empty pattern, give `floatToText`.
QString formatFloat(QStringView pattern, double value,
                    const FormatSettings& settings = FormatSettings::current());

// Reads a number typed by the user: optional blanks, an optional sign, digits with at most one
// decimal separator of `settings`, an optional exponent. Thousands separators, "inf", "nan",
// hexadecimal and values out of the double range are refused.
std::optional<double> textToFloat(QStringView text,
                                  const FormatSettings& settings = FormatSettings::current());

// The form of numbers inside files, whatever the locale: C's "%g" with `significantDigits`
// digits and "." as decimal point ("12.5", "1.23457e+06").
QString fileFloatToText(double value, int significantDigits = 6);

// Reads a number written into a file: "." as decimal point, optional blanks around it.
std::optional<double> fileTextToFloat(QStringView text);

// Truncation towards zero that is defined for every double: NaN gives 0 and values beyond the
// 32-bit range give the nearest bound.
std::int32_t truncToInt32(double value);

}  // namespace platform
