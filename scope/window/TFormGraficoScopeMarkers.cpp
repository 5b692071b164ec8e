/*
 * Draws the time markers and the two cursors as bars over the traces, and fits the vertical range
 * to the traces when it is automatic. Marker times and kinds are kept in two parallel vectors,
 * from which RedrawMarkers builds the bars again; the live view calls it at each sample. It
 * settles MarkerTop and MarkerBottom first, then places the triangle and calls DrawCursors, which
 * depend on the new range. DrawCursors moves the cursors into the traces' time spans and passes on
 * to the captions and the legend values. The navigation actions change CurrentMarker, and
 * ShowMarker brings that marker into view.
 */
#include <QAction>
#include <QCheckBox>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "controls/painted/buttons/ButtonImage.h"
#include "platform/text/NumberText.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/CursorRules.h"
#include "scope/chart/ScopeChart.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"

namespace scope {

namespace {

// It starts inverted, at plus and minus infinity, so that the first trace folded in by min and max
// replaces both ends.
struct Extent {
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
};

// The y extent of every active trace with points; nothing when none has any. The marker and
// cursor bars and the marker's triangle are drawn to the range fitted to the traces: counted
// here, bars of an earlier range would keep it from ever shrinking.
std::optional<Extent> activeExtent(const ScopeChart& chart) {
    std::optional<Extent> extent;
    for (const auto& series : chart.Series()) {
        if (series->kind() != ChartSeries::Kind::Line || !series->Active() || series->Count() == 0)
            continue;
        // Created only once a trace qualifies, so callers get an empty optional and keep their old
        // range, and the infinities never reach the rounding to int.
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

// Takes the bar heights from the left axis, cutting off any fraction, and forgets the stored
// markers. CurrentMarker at -1 means that none is selected, which ShowMarker and
// placeMarkerTriangle check for.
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
    enableMarkerNavigation(false);
}

// Time and kind must be added together: RedrawMarkers uses the index of a time to read its kind.
void TFormGraficoScope::AddMarkerTime(double seconds, int kind) {
    markerTimes_.push_back(seconds);
    markerKinds_.push_back(kind);
}

// Returns the upper series first and the lower one second; RedrawMarkers indexes the pair in that
// order. A kind other than 1 or 2 gets the general marker bars, as does the 0 that the live view
// stores.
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

// With no marker stored it only refits the range and returns without a full Replot, which
// RefreshLiveView does itself afterwards. When no active trace has points, the heights and the
// range stay as they were.
void TFormGraficoScope::RedrawMarkers() {
    const std::optional<Extent> extent = activeExtent(*ChartDrt);
    if (markerTimes_.empty()) {
        // The heights follow the range too: the first marker's bars are drawn with them, and
        // bars left at the range of the last Run would stretch the automatic range for good.
        if (AutoRange && extent) {
            // The half added before rounding keeps the top at or above the highest point: 10 gives
            // 10.5 and so 10, 10.2 gives 10.7 and so 11, and 11 gives 11.5 and so 12. The bottom
            // mirrors this below the lowest point.
            MarkerTop = nearest(extent->maximum + 0.5);
            MarkerBottom = nearest(extent->minimum - 0.5);
            ChartDrt->SetRange(ScopeChart::Axis::Left, MarkerBottom, MarkerTop);
            // Cursors drawn to the range before would stretch the automatic one.
            DrawCursors();
        }
        return;
    }
    SeriesMarkersPos->SetActive(true);
    SeriesMarkersNeg->SetActive(true);
    // The cursor bars are emptied here as well; DrawCursors adds them again below, but only while
    // CheckCursori is checked.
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
            // In a fixed range the bar reaches the axis limit unless a trace goes as high or
            // higher. With a highest point of 12.3, an axis top of 20 gives 20, while a top of 10
            // gives 12.8 and so 13.
            MarkerTop = top > extent->maximum ? int(top) : nearest(extent->maximum + 0.5);
            MarkerBottom = bottom > extent->minimum ? int(bottom) : nearest(extent->minimum - 0.5);
        }
    }
    for (std::size_t i = 0; i < markerTimes_.size(); ++i) {
        const std::vector<ChartSeries*> bars = markerBarsOfKind(markerKinds_[i]);
        bars[0]->Add(markerTimes_[i], MarkerTop);
        bars[1]->Add(markerTimes_[i], MarkerBottom);
    }
    // Must follow the choice of heights and range, because the triangle stands at MarkerBottom,
    // clamped to the left axis.
    placeMarkerTriangle();
    DrawCursors();
    ChartDrt->Replot();
}

// Moves the cursors into the recorded time first, then draws their bars and refreshes captions and
// legend. CursorX1 and CursorX2 may therefore change even while the cursors are hidden.
void TFormGraficoScope::DrawCursors() {
    double top = ChartDrt->Maximum(ScopeChart::Axis::Left);
    // With automatic range the bars end at the traces' highest point and not at the rounded axis
    // limit: for a highest point of 12.3 they stop there, though the axis goes up to 13.
    if (CheckAutoRange->isChecked()) {
        if (const std::optional<Extent> extent = activeExtent(*ChartDrt))
            top = extent->maximum;
    }
    std::vector<TraceSpan> spans;
    // A span is read from the first and last points alone, which relies on the points lying in
    // time order. Empty traces are left out, since they have no point 0 to read.
    for (const auto& trace : traceList_) {
        const ChartSeries& series = trace->Series;
        if (series.Count() > 0)
            spans.push_back({series.X(0), series.X(series.Count() - 1)});
    }
    ClampCursorsIntoSpans(spans, CursorX1, CursorX2);
    // Tested after the clamping, so hidden cursors still keep valid positions, while bars,
    // captions and legend are left alone.
    if (!CheckCursori->isChecked())
        return;
    const double bottom = ChartDrt->Minimum(ScopeChart::Axis::Left);
    SeriesCursorePos->Clear();
    SeriesCursoreNeg->Clear();
    for (const double cursor : {CursorX1, CursorX2}) {
        SeriesCursorePos->Add(cursor, top);
        SeriesCursoreNeg->Add(cursor, bottom);
    }
    const auto caption = [](double seconds) {
        return platform::floatToText(CursorCaptionValue(seconds));
    };
    // The third row is a signed difference, negative if X2 lies before X1.
    const struct {
        const char* button;
        double seconds;
    } captions[] = {{"ButtonCursorX1", CursorX1},
                    {"ButtonCursorX2", CursorX2},
                    {"ButtonCursorDeltaX", CursorX2 - CursorX1}};
    for (const auto& row : captions)
        component<controls::TButtonImage>(QString::fromLatin1(row.button))
            ->SetCaption(caption(row.seconds));
    UpdateCursorLegend();
    ChartDrt->ReplotBarsAndLegend();
}

// Undoes the scaling of the plotted points: a value of 50 with factor 10 is stored as 5 and comes
// back as 50. An index outside the series, as an empty trace would give, yields no value.
std::optional<double> TFormGraficoScope::userValueAt(const TZulLineSeries& trace, int index) const {
    if (index < 0 || index >= trace.Series.Count())
        return std::nullopt;
    return trace.Series.Y(index) * EffectiveFactor(trace.GraphFactor);
}

// The file factor is looked up under the trace's key at each call, not kept with the trace, so the
// legend follows the settings object as it stands.
double TFormGraficoScope::legendValue(const TZulLineSeries& trace, double value) const {
    return LegendValue(value, traceSettings_->Read(trace.KeyName).fileFactor);
}

std::optional<double> TFormGraficoScope::ValueAtCursor(const TZulLineSeries& trace,
                                                       int index) const {
    const std::optional<double> value = userValueAt(trace, index);
    if (!value)
        return std::nullopt;
    return legendValue(trace, *value);
}

// The difference is taken before legendValue converts it, so the conversion is applied once, to
// the second value minus the first. If either cursor has no sample there is no difference.
std::optional<double> TFormGraficoScope::DeltaAtCursors(const TZulLineSeries& trace, int index1,
                                                        int index2) const {
    const std::optional<double> first = userValueAt(trace, index1);
    const std::optional<double> second = userValueAt(trace, index2);
    if (!first || !second)
        return std::nullopt;
    return legendValue(trace, *second - *first);
}

// Writes the value at the active cursor, or the difference when both are active, into the title of
// each trace shown in the legend.
void TFormGraficoScope::UpdateCursorLegend() {
    for (const auto& trace : traceList_) {
        ChartSeries& series = trace->Series;
        if (!series.Active() || !series.InLegend())
            continue;
        // The search gets a count and a way to read one x, so the points need not be copied out of
        // the series.
        const auto nearest = [&series](double x) {
            return NearestSampleIndex(
                series.Count(), [&series](int i) { return series.X(i); }, x);
        };
        const std::optional<double> value =
            ActiveCursor == scope::ActiveCursor::Both
                ? DeltaAtCursors(*trace, nearest(CursorX1), nearest(CursorX2))
                : ValueAtCursor(
                      *trace,
                      nearest(ActiveCursor == scope::ActiveCursor::X1 ? CursorX1 : CursorX2));
        // Going back to the plain title keeps a value from an earlier cursor position from staying
        // in the legend.
        if (!value) {
            series.SetTitle(trace->Title);
            continue;
        }
        series.SetTitle(trace->TitleWithValue(platform::floatToText(*value)));
    }
}

// Only raises a request: RefreshLiveView places the marker at its next sample, with that sample's
// time. Several presses between two samples therefore give one marker on the chart. A running
// recording is told separately.
void TFormGraficoScope::ActionAddMarkerExecute() {
    if (!running_)
        return;
    MarkerRequested = true;
    enableMarkerNavigation(true);
    if (context_.recorder.IsRecording())
        context_.recorder.SetMarkerPending();
}

// Also restores the plain titles, which UpdateCursorLegend had extended with values; the test for
// which traces to touch is the same in both. Starting a live view calls this too.
void TFormGraficoScope::ActionRimuoviCursoreExecute() {
    SeriesCursorePos->Clear();
    SeriesCursoreNeg->Clear();
    for (const auto& trace : traceList_) {
        if (trace->Series.Active() && trace->Series.InLegend())
            trace->Series.SetTitle(trace->Title);
    }
    menuItem(QStringLiteral("MenuRimuoviCursore")).setEnabled(false);
}

void TFormGraficoScope::ShowMarker() {
    if (CurrentMarker < 0 || CurrentMarker >= int(markerTimes_.size()))
        return;
    const double t = markerTimes_[std::size_t(CurrentMarker)];
    const auto [minimum, maximum] = MarkerRange(t, ChartDrt->Minimum(ScopeChart::Axis::Bottom),
                                                ChartDrt->Maximum(ScopeChart::Axis::Bottom));
    ChartDrt->SetRange(ScopeChart::Axis::Bottom, minimum, maximum);
    // The triangle must be active before it is placed, since placeMarkerTriangle returns at once
    // for an inactive series.
    MarkersMarker->SetActive(true);
    placeMarkerTriangle();
    ChartDrt->Replot();
}

void TFormGraficoScope::placeMarkerTriangle() {
    if (!MarkersMarker->Active() || CurrentMarker < 0 || CurrentMarker >= int(markerTimes_.size()))
        return;
    // A foot below the range, where the bar leaves the plot, is shown on the plot's lower edge.
    const double foot = std::clamp(double(MarkerBottom), ChartDrt->Minimum(ScopeChart::Axis::Left),
                                   ChartDrt->Maximum(ScopeChart::Axis::Left));
    // The series holds a single point, so the one of the marker shown before is dropped first.
    MarkersMarker->Clear();
    MarkersMarker->Add(markerTimes_[std::size_t(CurrentMarker)], foot);
}

void TFormGraficoScope::ActionNextMarkerExecute() {
    // An empty result means there is no marker to go to; selection and time axis then stay as they
    // are.
    if (const std::optional<int> next =
            NextMarker(CurrentMarker, int(markerTimes_.size()), running_)) {
        CurrentMarker = *next;
        ShowMarker();
    }
}

void TFormGraficoScope::ActionPreviousMarkerExecute() {
    if (const std::optional<int> previous = PreviousMarker(CurrentMarker, running_)) {
        CurrentMarker = *previous;
        ShowMarker();
    }
}

void TFormGraficoScope::MenuRimuoviMarkerClick() {
    SeriesMarkersPos->Clear();
    SeriesMarkersNeg->Clear();
    enableMarkerNavigation(false);
    ChartDrt->ReplotBarsAndLegend();
}

}  // namespace scope
