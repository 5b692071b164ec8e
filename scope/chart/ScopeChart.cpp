#include "scope/chart/ScopeChart.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPixmap>
#include <QRubberBand>
#include <algorithm>
#include <limits>
#include <vector>

#include "scope/chart/ChartAxisTicker.h"
#include "scope/chart/ChartLegendEntry.h"

namespace scope {

namespace {

// A press that moves farther than this is a drag, not a click.
constexpr int kDragThreshold = 3;
constexpr double kBottomIncrement = 1.0;
constexpr double kLeftIncrement = 0.1;
// The legend column takes only the width its entries need.
constexpr double kLegendStretch = 0.001;

int indexOf(ScopeChart::Axis axis) {
    return axis == ScopeChart::Axis::Bottom ? 0 : 1;
}

void paintAxis(QCPAxis& axis) {
    const QPen white(Qt::white);
    axis.setBasePen(white);
    axis.setTickPen(white);
    axis.setSubTickPen(white);
    axis.setTickLabelColor(Qt::white);
    axis.setLabelColor(Qt::white);
    axis.grid()->setPen(QPen(Qt::gray, 0, Qt::DotLine));
    axis.grid()->setZeroLinePen(Qt::NoPen);
    axis.setSubTicks(false);
}

}  // namespace

ScopeChart::ScopeChart(QWidget* parent) : QCustomPlot(parent) {
    addLayer(kSeriesLayer, layer("main"), limAbove);
    // Nothing draws on QCustomPlot's overlay (the zoom's rubber band is a widget of its own):
    // a buffer of its own would only be cleared and blended at every replot.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    // Cursor and marker moves repaint only these two. On top of every other layer they take one
    // buffer each, and everything below shares a single one: each buffer is cleared and blended
    // over the whole chart at every paint.
    addLayer(kBarLayer, layer(QStringLiteral("overlay")), limAbove);
    addLayer(kLegendLayer, layer(kBarLayer), limAbove);
    layer(kBarLayer)->setMode(QCPLayer::lmBuffered);
    layer(kLegendLayer)->setMode(QCPLayer::lmBuffered);
    // paintEvent covers every pixel of the chart: the background Qt would fill first is wasted.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Traces are drawn with pens of two or three pixels: as separate segments the raster engine
    // draws them directly, where a polyline goes through the general stroker at several times
    // the cost of a live tick.
    setPlottingHint(QCP::phFastPolylines, true);
    setBackground(Qt::black);
    axisRect()->setBackground(Qt::black);
    paintAxis(*xAxis);
    paintAxis(*yAxis);
    xAxis->setTicker(QSharedPointer<QCPAxisTicker>(
        new ChartAxisTicker(kBottomIncrement, ChartAxisTicker::Labels::TwoDecimals)));
    yAxis->setTicker(QSharedPointer<QCPAxisTicker>(
        new ChartAxisTicker(kLeftIncrement, ChartAxisTicker::Labels::UpToThreeDecimals)));

    legend->setBrush(Qt::black);
    legend->setBorderPen(QPen(Qt::gray));
    legend->setTextColor(Qt::white);
    legend->setLayer(kLegendLayer);
    axisRect()->insetLayout()->take(legend);
    legend->setVisible(false);
    SetLegendVisible(true);

    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        // A whole replot draws the bars and the legend too.
        barsAndLegendQueued_ = false;
        laidOutLegend_ = legend->minimumOuterSizeHint();
        applyAutomaticRanges();
        // Bars take their width from the plot's, which a legend joining or leaving has changed;
        // the replot lays the chart out anyway, so only bars about to be drawn need it first.
        if (barsHavePoints())
            updateLayout();
        fitBars();
    });
}

ScopeChart::~ScopeChart() {
    legend->clearItems();
    series_.clear();
}

ChartSeries& ScopeChart::AddSeries(ChartSeries::Kind kind) {
    series_.push_back(std::unique_ptr<ChartSeries>(new ChartSeries(*this, kind)));
    ChartSeries& added = *series_.back();
    // A layer draws its plottables in the order they joined it: points rejoin after a new bar
    // series, so that they stay above every bar they mark.
    if (kind == ChartSeries::Kind::Bar) {
        for (const auto& series : series_) {
            if (series->kind() == ChartSeries::Kind::Point)
                series->plottable().setLayer(kBarLayer);
        }
    }
    return added;
}

void ScopeChart::RemoveSeries(ChartSeries& series) {
    const auto found = std::find_if(series_.rbegin(), series_.rend(),
                                    [&](const auto& held) { return held.get() == &series; });
    if (found == series_.rend())
        return;
    const bool listed = series.InLegend();
    // The legend's entries point at the series: they go before it does.
    if (listed)
        legend->clearItems();
    series_.erase(std::next(found).base());
    if (listed)
        legendChanged();
    Replot();
}

ScopeChart::LegendBatch::LegendBatch(ScopeChart& chart) : chart_(chart) {
    ++chart_.legendBatches_;
}

ScopeChart::LegendBatch::~LegendBatch() {
    if (--chart_.legendBatches_ > 0 || !chart_.legendChanged_)
        return;
    chart_.legendChanged_ = false;
    chart_.rebuildLegend();
}

void ScopeChart::legendChanged() {
    if (legendBatches_ == 0) {
        rebuildLegend();
        return;
    }
    // Until the batch ends the legend holds no entry at all: an entry kept meanwhile could
    // outlive its series, and a paint inside the batch (under a message box, say) would draw it.
    if (!legendChanged_) {
        legend->clearItems();
        placeLegend();
    }
    legendChanged_ = true;
}

void ScopeChart::SetLive(bool live) {
    if (live_ == live)
        return;
    live_ = live;
    // Bars are aliased anyway, so the override only ever reaches the traces.
    setNotAntialiasedElement(QCP::aePlottables, live);
    Replot();
}

QCPAxis& ScopeChart::axis(Axis which) const {
    return which == Axis::Bottom ? *xAxis : *yAxis;
}

bool ScopeChart::Automatic(Axis which) const {
    return automatic_[indexOf(which)];
}

void ScopeChart::SetAutomatic(Axis which, bool automatic) {
    automatic_[indexOf(which)] = automatic;
    Replot();
}

void ScopeChart::SetAxisTitle(Axis which, const QString& title) {
    axis(which).setLabel(title);
}

double ScopeChart::Minimum(Axis which) const {
    return axis(which).range().lower;
}

double ScopeChart::Maximum(Axis which) const {
    return axis(which).range().upper;
}

void ScopeChart::SetRange(Axis which, double minimum, double maximum) {
    if (!(maximum > minimum))
        return;
    axis(which).setRange(minimum, maximum);
    Replot();
}

double ScopeChart::ScreenToX(int x) const {
    return xAxis->pixelToCoord(x);
}

bool ScopeChart::LegendVisible() const {
    return legend->visible();
}

void ScopeChart::SetLegendVisible(bool visible) {
    if (visible == legend->visible())
        return;
    legend->setVisible(visible);
    placeLegend();
    Replot();
}

void ScopeChart::placeLegend() {
    // Taken out of the layout, a hidden legend leaves no empty column beside the plot; an empty
    // one would cap the plot's height at its own, so it joins with its first entry.
    const bool wanted = legend->visible() && legend->itemCount() > 0;
    const bool placed = legendPlaced();
    if (wanted == placed)
        return;
    if (wanted) {
        plotLayout()->addElement(0, 1, legend);
        plotLayout()->setColumnStretchFactor(1, kLegendStretch);
    } else {
        plotLayout()->take(legend);
        plotLayout()->simplify();
    }
}

bool ScopeChart::legendPlaced() const {
    return plotLayout()->hasElement(0, 1) && plotLayout()->element(0, 1) == legend;
}

void ScopeChart::legendMembershipChanged(ChartSeries&) {
    legendChanged();
    Replot();
}

void ScopeChart::rebuildLegend() {
    legend->clearItems();
    for (const auto& series : series_) {
        if (!series->InLegend())
            continue;
        auto* entry = new ChartLegendEntry(*legend, *series);
        legend->addItem(entry);
        entry->setLayer(kLegendLayer);
    }
    placeLegend();
}

void ScopeChart::applyAutomaticRanges() {
    for (const Axis which : {Axis::Bottom, Axis::Left}) {
        if (!Automatic(which))
            continue;
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        for (const auto& series : series_) {
            // A point only marks a place on the axes (a marker's triangle): it never sets them.
            if (!series->Active() || series->Count() == 0 ||
                series->kind() == ChartSeries::Kind::Point)
                continue;
            low = std::min(low, which == Axis::Bottom ? series->MinX() : series->MinY());
            high = std::max(high, which == Axis::Bottom ? series->MaxX() : series->MaxY());
        }
        if (high > low)
            axis(which).setRange(low, high);
    }
}

bool ScopeChart::barsHavePoints() const {
    return std::any_of(series_.begin(), series_.end(), [](const auto& series) {
        return series->kind() == ChartSeries::Kind::Bar && series->Count() > 0;
    });
}

bool ScopeChart::barLayerDrawn() const {
    return std::any_of(series_.begin(), series_.end(), [](const auto& series) {
        return series->kind() != ChartSeries::Kind::Line && series->Active() && series->Count() > 0;
    });
}

QRect ScopeChart::paintedArea(const QCPLayer& bufferedLayer) const {
    if (&bufferedLayer == layer(kBarLayer))
        return barLayerDrawn() ? axisRect()->rect() : QRect();
    if (&bufferedLayer == layer(kLegendLayer))
        return legend->visible() && legendPlaced() ? legend->outerRect().adjusted(-1, -1, 1, 1)
                                                   : QRect();
    return mViewport;
}

void ScopeChart::paintEvent(QPaintEvent*) {
    // As QCustomPlot paints, except that the buffer of a layer that draws in one place only (the
    // bars inside the plot, the legend in its column) is blended there alone: blending a buffer
    // over the whole chart costs a good share of what drawing the traces of a live tick does.
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    painter.fillRect(mViewport, mBackgroundBrush);
    // Buffers follow the layers as QCustomPlot hands them out: each buffered layer has one of its
    // own, and the logical layers between two buffered ones share one.
    std::vector<QRect> areas(std::size_t(mPaintBuffers.size()), mViewport);
    std::size_t buffer = 0;
    for (int i = 0; i < layerCount(); ++i) {
        const QCPLayer& current = *layer(i);
        if (current.mode() != QCPLayer::lmBuffered)
            continue;
        ++buffer;
        if (buffer < areas.size())
            areas[buffer] = paintedArea(current);
        if (i + 1 < layerCount() && layer(i + 1)->mode() == QCPLayer::lmLogical)
            ++buffer;
    }
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].isEmpty())
            continue;
        painter.setClipRect(areas[i]);
        mPaintBuffers[qsizetype(i)]->draw(&painter);
    }
}

void ScopeChart::fitBars() {
    // A bar never gets thinner than one pixel, however narrow the plot.
    const bool tooThin = axisRect()->width() * kBarWidthRatio < 1.0;
    for (const auto& series : series_) {
        auto* bars = qobject_cast<QCPBars*>(&series->plottable());
        if (!bars)
            continue;
        bars->setWidthType(tooThin ? QCPBars::wtAbsolute : QCPBars::wtAxisRectRatio);
        bars->setWidth(tooThin ? 1.0 : kBarWidthRatio);
    }
}

void ScopeChart::saveZoomState() {
    if (savedZoom_[0])
        return;
    for (const Axis which : {Axis::Bottom, Axis::Left})
        savedZoom_[indexOf(which)] = AxisState{axis(which).range(), Automatic(which)};
}

void ScopeChart::ZoomPercent(double percent) {
    if (!(percent > 0))
        return;
    saveZoomState();
    const QCPRange range = xAxis->range();
    const double half = range.size() / 2 * 100.0 / percent;
    automatic_[indexOf(Axis::Bottom)] = false;
    xAxis->setRange(range.center() - half, range.center() + half);
    Replot();
}

void ScopeChart::UndoZoom() {
    if (!savedZoom_[0])
        return;
    for (const Axis which : {Axis::Bottom, Axis::Left}) {
        auto& saved = savedZoom_[indexOf(which)];
        axis(which).setRange(saved->range);
        automatic_[indexOf(which)] = saved->automatic;
        saved.reset();
    }
    Replot();
}

void ScopeChart::Replot() {
    replot(rpQueuedReplot);
}

void ScopeChart::ReplotBarsAndLegend() {
    if (barsAndLegendQueued_ || mReplotQueued)
        return;
    barsAndLegendQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { replotBarsAndLegend(); }, Qt::QueuedConnection);
}

void ScopeChart::replotBarsAndLegend() {
    if (!barsAndLegendQueued_)
        return;
    barsAndLegendQueued_ = false;
    const QCPRange ranges[] = {xAxis->range(), yAxis->range()};
    applyAutomaticRanges();
    if (xAxis->range() != ranges[0] || yAxis->range() != ranges[1] ||
        legend->minimumOuterSizeHint() != laidOutLegend_) {
        replot();
        return;
    }
    // A layer replots alone only while the other buffers hold the last whole replot; otherwise
    // it replots everything.
    layer(kBarLayer)->replot();
    layer(kLegendLayer)->replot();
}

std::optional<QString> ScopeChart::Print(QPrinter& printer, int copies) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QCPPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("The printer could not be started.");
    applyAutomaticRanges();
    fitBars();
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const double scale = std::min(page.width() / width(), page.height() / height());
    for (int copy = 0; copy < std::max(copies, 1); ++copy) {
        if (copy > 0 && !printer.newPage())
            return QStringLiteral("The printer refused a new page.");
        painter.save();
        painter.scale(scale, scale);
        toPainter(&painter, width(), height());
        painter.restore();
    }
    if (!painter.end())
        return QStringLiteral("The printout could not be finished.");
    return std::nullopt;
}

platform::FileWriteResult ScopeChart::SaveAsPicture(const QString& path) {
    applyAutomaticRanges();
    fitBars();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!toPixmap(width(), height(), 1.0).save(&buffer, "BMP"))
        return {false, QStringLiteral("The picture could not be encoded.")};
    return platform::writeFileAtomically(path, bytes);
}

ChartLegendEntry* ScopeChart::legendEntryAt(QPoint position) const {
    if (!legend->visible())
        return nullptr;
    for (int i = 0; i < legend->itemCount(); ++i) {
        auto* entry = static_cast<ChartLegendEntry*>(legend->item(i));
        if (entry->outerRect().contains(position))
            return entry;
    }
    return nullptr;
}

void ScopeChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressedAt_ = event->position().toPoint();
    dragging_ = false;
}

void ScopeChart::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_)
        return;
    const QPoint position = event->position().toPoint();
    if (!dragging_) {
        if ((position - *pressedAt_).manhattanLength() <= kDragThreshold)
            return;
        dragging_ = true;
        // A zoom starts like a click: the cursor moves to where the drag began.
        if (OnClick)
            OnClick(ScreenToX(pressedAt_->x()));
        if (!rubberBand_)
            rubberBand_ = new QRubberBand(QRubberBand::Rectangle, this);
        rubberBand_->show();
    }
    rubberBand_->setGeometry(QRect(*pressedAt_, position).normalized());
}

void ScopeChart::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_)
        return;
    const QPoint start = *pressedAt_;
    const QPoint end = event->position().toPoint();
    pressedAt_.reset();
    if (!dragging_) {
        clicked(end);
        return;
    }
    dragging_ = false;
    rubberBand_->hide();
    if (end.x() > start.x() && end.y() > start.y()) {
        saveZoomState();
        automatic_[0] = automatic_[1] = false;
        xAxis->setRange(xAxis->pixelToCoord(start.x()), xAxis->pixelToCoord(end.x()));
        yAxis->setRange(yAxis->pixelToCoord(end.y()), yAxis->pixelToCoord(start.y()));
        Replot();
        if (OnZoom)
            OnZoom();
        return;
    }
    UndoZoom();
    if (OnUndoZoom)
        OnUndoZoom();
}

void ScopeChart::clicked(QPoint position) {
    if (ChartLegendEntry* entry = legendEntryAt(position)) {
        entry->series().SetActive(!entry->series().Active());
        Replot();
        if (OnClickLegend)
            OnClickLegend();
    }
    if (OnClick)
        OnClick(ScreenToX(position.x()));
}

}  // namespace scope
