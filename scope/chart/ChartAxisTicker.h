#pragma once

#include <qcustomplot.h>

namespace scope {

// Ticks of a chart axis: never closer than `increment`, labelled with the user's decimal
// separator, either with exactly two decimals or with up to three.
class ChartAxisTicker final : public QCPAxisTicker {
public:
    enum class Labels { TwoDecimals, UpToThreeDecimals };

    ChartAxisTicker(double increment, Labels labels);

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;

private:
    double increment_;
    Labels labels_;
};

}  // namespace scope
