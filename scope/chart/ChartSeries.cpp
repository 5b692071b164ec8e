#include "scope/chart/ChartSeries.h"

#include <qcustomplot.h>

#include <QPainterPath>
#include <algorithm>

#include "platform/gui/ColourConversion.h"
#include "scope/chart/ScopeChart.h"

namespace scope {

namespace {

constexpr double kPointSize = 8;

// A filled triangle standing on its point, 8 pixels wide at its base: one at the foot of a bar on
// the plot's lower edge is drawn whole, where a triangle centred on its point would lose its
// lower half to the edge. A custom shape's units are a sixth of its size.
QCPScatterStyle standingTriangle() {
    constexpr double kHalfBase = 3.0;
    constexpr double kHeight = 5.2;
    QPainterPath triangle;
    triangle.moveTo(-kHalfBase, 0);
    triangle.lineTo(kHalfBase, 0);
    triangle.lineTo(0, -kHeight);
    triangle.closeSubpath();
    QCPScatterStyle style(QCPScatterStyle::ssCustom, kPointSize);
    style.setCustomPath(triangle);
    return style;
}

}  // namespace

ChartSeries::ChartSeries(ScopeChart& chart, Kind kind) : chart_(chart), kind_(kind) {
    if (kind == Kind::Bar) {
        bars_ = new QCPBars(chart.xAxis, chart.yAxis);
        bars_->setWidthType(QCPBars::wtAxisRectRatio);
        bars_->setWidth(ScopeChart::kBarWidthRatio);
        bars_->setBaseValue(0);
        // Crisp edges: a cursor or marker bar reads as one sharp line, whatever its position.
        bars_->setAntialiased(false);
        bars_->setAntialiasedFill(false);
        bars_->setLayer(ScopeChart::kBarLayer);
    } else {
        graph_ = new QCPGraph(chart.xAxis, chart.yAxis);
        // Points mark a bar (a marker's triangle at its foot): they are drawn with the bars,
        // above them.
        graph_->setLayer(kind == Kind::Point ? ScopeChart::kBarLayer : ScopeChart::kSeriesLayer);
        // Traces are drawn smooth; a chart scrolling live draws them aliased for as long as it
        // scrolls (ScopeChart::SetLive).
        graph_->setAntialiased(true);
        if (kind == Kind::Point) {
            graph_->setLineStyle(QCPGraph::lsNone);
            graph_->setScatterStyle(standingTriangle());
        }
    }
    plottable().removeFromLegend();
    applyPen();
}

ChartSeries::~ChartSeries() {
    chart_.removePlottable(&plottable());
}

QCPAbstractPlottable& ChartSeries::plottable() const {
    if (bars_)
        return *bars_;
    return *graph_;
}

bool ChartSeries::Active() const {
    return plottable().visible();
}

void ChartSeries::SetActive(bool active) {
    plottable().setVisible(active);
}

void ChartSeries::SetColour(platform::TColor colour) {
    colour_ = colour;
    applyPen();
}

void ChartSeries::SetTitle(const QString& title) {
    title_ = title;
    plottable().setName(title);
}

void ChartSeries::SetInLegend(bool inLegend) {
    if (inLegend_ == inLegend)
        return;
    inLegend_ = inLegend;
    chart_.legendMembershipChanged(*this);
}

void ChartSeries::SetPen(Qt::PenStyle style, int width) {
    penStyle_ = style;
    penWidth_ = width;
    applyPen();
}

void ChartSeries::applyPen() {
    const QColor colour = platform::gui::toQColor(colour_);
    QPen pen(colour, penWidth_, penStyle_);
    if (bars_) {
        bars_->setPen(QPen(colour));
        bars_->setBrush(colour);
        return;
    }
    graph_->setPen(pen);
    if (kind_ == Kind::Point) {
        QCPScatterStyle style = graph_->scatterStyle();
        style.setPen(QPen(colour));
        style.setBrush(colour);
        graph_->setScatterStyle(style);
    }
}

void ChartSeries::Add(double x, double y) {
    if (Count() == 0) {
        minX_ = maxX_ = x;
        minY_ = maxY_ = y;
    } else {
        minX_ = std::min(minX_, x);
        maxX_ = std::max(maxX_, x);
        minY_ = std::min(minY_, y);
        maxY_ = std::max(maxY_, y);
    }
    // One point at a time: QCustomPlot appends a point that is not earlier than the last one,
    // keeping equal times in order, where handing over a block could merge them the other way.
    if (bars_)
        bars_->addData(x, y);
    else
        graph_->addData(x, y);
}

void ChartSeries::SetPoints(const QVector<double>& xs, const QVector<double>& ys) {
    if (!xs.isEmpty()) {
        const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
        minX_ = xs.front();
        maxX_ = xs.back();
        minY_ = *minY;
        maxY_ = *maxY;
    }
    if (bars_)
        bars_->setData(xs, ys, true);
    else
        graph_->setData(xs, ys, true);
}

void ChartSeries::SetPoints(const QVector<QCPGraphData>& points) {
    if (!points.isEmpty()) {
        const auto [minY, maxY] = std::minmax_element(
            points.begin(), points.end(),
            [](const QCPGraphData& a, const QCPGraphData& b) { return a.value < b.value; });
        minX_ = points.front().key;
        maxX_ = points.back().key;
        minY_ = minY->value;
        maxY_ = maxY->value;
    }
    if (graph_) {
        graph_->data()->set(points, true);
        return;
    }
    QVector<QCPBarsData> bars;
    bars.reserve(points.size());
    for (const QCPGraphData& point : points)
        bars.append(QCPBarsData(point.key, point.value));
    bars_->data()->set(bars, true);
}

void ChartSeries::Clear() {
    if (bars_)
        bars_->data()->clear();
    else
        graph_->data()->clear();
}

int ChartSeries::Count() const {
    return plottable().interface1D()->dataCount();
}

double ChartSeries::X(int index) const {
    return plottable().interface1D()->dataMainKey(index);
}

double ChartSeries::Y(int index) const {
    return plottable().interface1D()->dataMainValue(index);
}

}  // namespace scope
