#pragma once

#include <qcustomplot.h>

namespace scope {

class ChartSeries;

// A legend row: a check box that is ticked while the series is drawn, a sample of its pen and
// its title.
class ChartLegendEntry final : public QCPAbstractLegendItem {
public:
    ChartLegendEntry(QCPLegend& legend, ChartSeries& series);

    ChartSeries& series() const { return series_; }

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    ChartSeries& series_;
};

}  // namespace scope
