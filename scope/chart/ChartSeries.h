#pragma once

#include <QString>
#include <QVector>
#include <Qt>

#include "platform/Colour.h"

class QCPAbstractPlottable;
class QCPBars;
class QCPGraph;
class QCPGraphData;

namespace scope {

class ScopeChart;

// One series of a ScopeChart: a line, bars or points on the bottom and left axes. The chart owns
// it; callers hold it by pointer until ScopeChart::RemoveSeries.
class ChartSeries {
public:
    enum class Kind { Line, Bar, Point };

    ChartSeries(const ChartSeries&) = delete;
    ChartSeries& operator=(const ChartSeries&) = delete;
    ~ChartSeries();

    Kind kind() const { return kind_; }

    bool Active() const;
    // An inactive series stays in the legend but is not drawn.
    void SetActive(bool active);
    platform::TColor Colour() const { return colour_; }
    void SetColour(platform::TColor colour);
    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    bool InLegend() const { return inLegend_; }
    // The legend keeps this text's width for the entry even while the title is shorter, so that
    // titles that come and go with a value (a cursor's, say) never change the plot's width.
    QString LegendRoom() const { return legendRoom_; }
    void SetLegendRoom(const QString& text) { legendRoom_ = text; }
    void SetInLegend(bool inLegend);
    Qt::PenStyle PenStyle() const { return penStyle_; }
    int PenWidth() const { return penWidth_; }
    void SetPen(Qt::PenStyle style, int width);

    // Points stay in the order they were added, equal times included, so that an edge drawn at
    // one time stays an edge.
    void Add(double x, double y);
    // Replaces the points with whole vectors of equal length already in time order: one
    // hand-over instead of a point at a time, the order kept as it is.
    void SetPoints(const QVector<double>& xs, const QVector<double>& ys);
    // The same from points already paired, which a line then shares instead of copying: a
    // loader writes each point once, into storage of its final size.
    void SetPoints(const QVector<QCPGraphData>& points);
    void Clear();
    int Count() const;
    double X(int index) const;
    double Y(int index) const;

    // Extents of the points so far; meaningless while Count() is 0.
    double MinX() const { return minX_; }
    double MaxX() const { return maxX_; }
    double MinY() const { return minY_; }
    double MaxY() const { return maxY_; }

    QCPAbstractPlottable& plottable() const;

private:
    friend class ScopeChart;
    ChartSeries(ScopeChart& chart, Kind kind);
    void applyPen();

    ScopeChart& chart_;
    Kind kind_;
    QCPGraph* graph_ = nullptr;
    QCPBars* bars_ = nullptr;
    platform::TColor colour_ = platform::clWhite;
    QString title_;
    QString legendRoom_;
    bool inLegend_ = false;
    Qt::PenStyle penStyle_ = Qt::SolidLine;
    int penWidth_ = 1;
    double minX_ = 0;
    double maxX_ = 0;
    double minY_ = 0;
    double maxY_ = 0;
};

}  // namespace scope
