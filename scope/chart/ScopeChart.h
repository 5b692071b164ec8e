#pragma once

#include <qcustomplot.h>

#include <QPoint>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "scope/chart/ChartSeries.h"

class QRubberBand;

namespace scope {

class ChartLegendEntry;

// The oscilloscope's chart: series over time on the bottom axis, a legend of check boxes at its
// right, zoom by dragging a rectangle, printing and saving as a picture. Windows use only this
// API, so that what QCustomPlot does on its own (sorting, synchronous replots, its own mouse
// interactions) never reaches them.
class ScopeChart : public QCustomPlot {
public:
    enum class Axis { Bottom, Left };

    static constexpr double kBarWidthRatio = 0.01;
    static constexpr const char* kSeriesLayer = "series";
    static constexpr const char* kBarLayer = "bars";
    static constexpr const char* kLegendLayer = "chartLegend";

    explicit ScopeChart(QWidget* parent = nullptr);
    ~ScopeChart() override;

    ChartSeries& AddSeries(ChartSeries::Kind kind);
    // Removes the series from the chart and its legend; `series` is gone afterwards. The last
    // series added is found first, so removing series from the newest back costs each one step.
    void RemoveSeries(ChartSeries& series);
    const std::vector<std::unique_ptr<ChartSeries>>& Series() const { return series_; }

    // Holds the legend as it is while series join, leave or are removed, and builds it once when
    // the outermost holder ends: each rebuild makes every entry anew, so rebuilding at every
    // change would cost the square of the series.
    class LegendBatch {
    public:
        explicit LegendBatch(ScopeChart& chart);
        ~LegendBatch();
        LegendBatch(const LegendBatch&) = delete;
        LegendBatch& operator=(const LegendBatch&) = delete;

    private:
        ScopeChart& chart_;
    };
    bool Automatic(Axis axis) const;
    // An automatic axis spans the points of the active lines and bars at every replot; points
    // (a marker's triangle) never count.
    void SetAutomatic(Axis axis, bool automatic);
    double Minimum(Axis axis) const;
    double Maximum(Axis axis) const;
    void SetAxisTitle(Axis axis, const QString& title);
    // Ignored unless maximum > minimum.
    void SetRange(Axis axis, double minimum, double maximum);
    // The bottom-axis value under a widget x.
    double ScreenToX(int x) const;

    bool LegendVisible() const;
    void SetLegendVisible(bool visible);

    // Scales the bottom range by 100 / percent about its centre.
    void ZoomPercent(double percent);
    // Restores both axes as they were before the first zoom since the last undo.
    void UndoZoom();

    // A live chart draws a new sample ten times a second: its traces are drawn aliased then,
    // at less than half the cost of smooth ones, and smooth again from the replot that leaving
    // the live view queues.
    bool Live() const { return live_; }
    void SetLive(bool live);

    // Queues one replot; the chart is never painted from inside a caller.
    void Replot();
    // Queues a repaint of the bars and the legend alone, for a cursor or marker move that changes
    // nothing else: the traces are not drawn again. Falls back to a whole replot when the move
    // would change an automatic range or the legend's size.
    void ReplotBarsAndLegend();

    // Prints the chart as the screen shows it, scaled to a landscape page, one page per copy.
    // Returns why printing failed, nothing on success.
    std::optional<QString> Print(QPrinter& printer, int copies);
    // Writes the chart at its on-screen size as a BMP picture; a failure leaves `path` as it was.
    platform::FileWriteResult SaveAsPicture(const QString& path);

    // Handlers of the user's actions; calls from code raise none of them.
    std::function<void(double x)> OnClick;
    std::function<void()> OnClickLegend;
    std::function<void()> OnZoom;
    std::function<void()> OnUndoZoom;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class ChartSeries;

    struct AxisState {
        QCPRange range;
        bool automatic = false;
    };

    QCPAxis& axis(Axis which) const;
    void legendMembershipChanged(ChartSeries& series);
    // Rebuilds the legend now, or once the open batch ends.
    void legendChanged();
    void rebuildLegend();
    void placeLegend();
    bool legendPlaced() const;
    void applyAutomaticRanges();
    void replotBarsAndLegend();
    bool barsHavePoints() const;
    // Bars or points, which share the bars' layer, are drawn.
    bool barLayerDrawn() const;
    QRect paintedArea(const QCPLayer& bufferedLayer) const;
    void fitBars();
    void saveZoomState();
    void clicked(QPoint position);
    ChartLegendEntry* legendEntryAt(QPoint position) const;

    std::vector<std::unique_ptr<ChartSeries>> series_;
    bool automatic_[2] = {false, false};
    std::optional<AxisState> savedZoom_[2];
    std::optional<QPoint> pressedAt_;
    bool dragging_ = false;
    QRubberBand* rubberBand_ = nullptr;
    bool barsAndLegendQueued_ = false;
    int legendBatches_ = 0;
    bool legendChanged_ = false;
    bool live_ = false;
    // The legend's size at the last whole replot: the plot area was laid out around it.
    QSize laidOutLegend_;
};

}  // namespace scope
