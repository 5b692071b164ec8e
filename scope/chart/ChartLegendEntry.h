#pragma once

#include <qcustomplot.h>

#include <QStaticText>
#include <optional>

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
    // The title laid out once per title and font: the legend is drawn and measured at every
    // replot, and shaping its text again each time cost more than a live tick's other work.
    const QStaticText& title() const;
    int roomWidth() const;

    ChartSeries& series_;
    mutable QStaticText title_;
    mutable std::optional<QFont> titleFont_;
    mutable QSize titleSize_;
    mutable QString room_;
    mutable std::optional<QFont> roomFont_;
    mutable int roomWidth_ = 0;
};

}  // namespace scope
