/*
 * Bounds the plot library's own tick step from below and builds each label as fixed-point text,
 * trimmed if asked.
 */
#include "scope/chart/ChartAxisTicker.h"

#include <algorithm>
#include <cmath>

#include "platform/text/FormatSettings.h"

namespace scope {

ChartAxisTicker::ChartAxisTicker(double increment, Labels labels)
    : increment_(increment), labels_(labels) {}

double ChartAxisTicker::getTickStep(const QCPRange& range) {
    return std::max(increment_, QCPAxisTicker::getTickStep(range));
}

QString ChartAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    // Ticks computed as sums of steps carry rounding noise ("-0.000" or "0.30000000000000004").
    const double shown = std::abs(tick) < 5e-4 ? 0.0 : tick;
    QString text = QString::number(shown, 'f', labels_ == Labels::TwoDecimals ? 2 : 3);
    // Trims 0.500 to 0.5 and 2.000 to 2; the check for a point keeps zeros of the whole part, as
    // in 10.
    if (labels_ == Labels::UpToThreeDecimals && text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // Comes last because the trimming looks for a point.
    text.replace(u'.', platform::FormatSettings::current().decimalSeparator);
    return text;
}

}  // namespace scope
