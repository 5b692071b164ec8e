#include <QAction>
#include <QCheckBox>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/window/TFormGraficoScope.h"

namespace scope {

namespace {

struct Extent {
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
};

// The y extent of every active series with points; nothing when none has any.
std::optional<Extent> activeExtent(const ScopeChart& chart) {
    std::optional<Extent> extent;
    for (const auto& series : chart.Series()) {
        if (!series->Active() || series->Count() == 0)
            continue;
        if (!extent)
            extent.emplace();
        extent->minimum = std::min(extent->minimum, series->MinY());
        extent->maximum = std::max(extent->maximum, series->MaxY());
    }
    return extent;
}

// Halves go to the even neighbour: a top that already holds the bars' height then stays put
// instead of climbing by one at every sample.
int nearest(double value) {
    return int(std::nearbyint(value));
}

}  // namespace

void TFormGraficoScope::ResetMarkers() {
    MarkerTop = int(ChartDrt->Maximum(ScopeChart::Axis::Left));
    MarkerBottom = int(ChartDrt->Minimum(ScopeChart::Axis::Left));
    MarkerRequested = false;
    markerTimes_.clear();
    markerKinds_.clear();
    CurrentMarker = -1;
}

void TFormGraficoScope::ClearMarkers() {
    markerTimes_.clear();
    for (const char* name : {"ButtonPrevMarker", "ButtonNextMarker"})
        component(QString::fromLatin1(name))->setEnabled(false);
    menuItem(QStringLiteral("MenuMarker")).setEnabled(false);
}

void TFormGraficoScope::AddMarkerTime(double seconds, int kind) {
    markerTimes_.push_back(seconds);
    markerKinds_.push_back(kind);
}

std::vector<ChartSeries*> TFormGraficoScope::markerBarsOfKind(int kind) const {
    switch (kind) {
        case 1:
            return {SeriesAutoMarkersPos, SeriesAutoMarkersNeg};
        case 2:
            return {SeriesEcuMarkersPos, SeriesEcuMarkersNeg};
        default:
            return {SeriesMarkersPos, SeriesMarkersNeg};
    }
}

void TFormGraficoScope::RedrawMarkers() {
    const std::optional<Extent> extent = activeExtent(*ChartDrt);
    if (markerTimes_.empty()) {
        // The heights follow the range too: the first marker's bars are drawn with them, and
        // bars left at the range of the last Run would stretch the automatic range for good.
        if (AutoRange && extent) {
            MarkerTop = nearest(extent->maximum + 0.5);
            MarkerBottom = nearest(extent->minimum - 0.5);
            ChartDrt->SetRange(ScopeChart::Axis::Left, MarkerBottom, MarkerTop);
        }
        return;
    }
    SeriesMarkersPos->SetActive(true);
    SeriesMarkersNeg->SetActive(true);
    for (ChartSeries* bars :
         {SeriesMarkersPos, SeriesMarkersNeg, SeriesCursorePos, SeriesCursoreNeg})
        bars->Clear();
    if (extent) {
        if (AutoRange) {
            MarkerTop = nearest(extent->maximum + 0.5);
            MarkerBottom = nearest(extent->minimum - 0.5);
            ChartDrt->SetRange(ScopeChart::Axis::Left, MarkerBottom, MarkerTop);
        } else {
            const double top = ChartDrt->Maximum(ScopeChart::Axis::Left);
            const double bottom = ChartDrt->Minimum(ScopeChart::Axis::Left);
            MarkerTop = top > extent->maximum ? int(top) : nearest(extent->maximum + 0.5);
            MarkerBottom = bottom > extent->minimum ? int(bottom) : nearest(extent->minimum - 0.5);
        }
    }
    for (std::size_t i = 0; i < markerTimes_.size(); ++i) {
        const std::vector<ChartSeries*> bars = markerBarsOfKind(markerKinds_[i]);
        bars[0]->Add(markerTimes_[i], MarkerTop);
        bars[1]->Add(markerTimes_[i], MarkerBottom);
    }
    DrawCursors();
    ChartDrt->Replot();
}

void TFormGraficoScope::DrawCursors() {
    const auto clampInto = [](double& cursor, double first, double last) {
        if (cursor > last)
            cursor = last;
        if (cursor < first)
            cursor = first;
    };
    double first = 65535.0;
    double last = 0;
    for (const auto& trace : traceList_) {
        const ChartSeries& series = trace->Series;
        if (series.Count() == 0)
            continue;
        last = std::max(last, series.X(series.Count() - 1));
        first = std::min(first, series.X(0));
        // Each trace clamps the cursors into the span as it stands after it.
        clampInto(CursorX1, first, last);
        clampInto(CursorX2, first, last);
    }
    // The cursor bars are drawn only while the cursors are shown, which the cursor commands
    // switch on; until they come the cursors are only kept within the traces.
}

void TFormGraficoScope::ActionAddMarkerExecute() {
    if (!running_)
        return;
    MarkerRequested = true;
    for (const char* name : {"ButtonPrevMarker", "ButtonNextMarker"})
        component(QString::fromLatin1(name))->setEnabled(true);
    menuItem(QStringLiteral("MenuMarker")).setEnabled(true);
    if (context_.recorder.IsRecording())
        context_.recorder.SetMarkerPending();
}

void TFormGraficoScope::ActionRimuoviCursoreExecute() {
    SeriesCursorePos->Clear();
    SeriesCursoreNeg->Clear();
    for (const auto& trace : traceList_) {
        if (trace->Series.Active() && trace->Series.InLegend())
            trace->Series.SetTitle(trace->Title);
    }
    menuItem(QStringLiteral("MenuRimuoviCursore")).setEnabled(false);
}

}  // namespace scope
