#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

namespace scope {

// The sample of a series nearest to time `x`, the series' times being sorted (repeated times
// allowed). The first interval [x(i), x(i+1)] holding x decides, a tie going to the earlier
// sample; a time below 0 or before the first sample gives 0, one after the last gives the last.
// An empty series gives -1: there is no sample to read.
template <class TimeAt>
int NearestSampleIndex(int count, TimeAt timeAt, double x) {
    if (count <= 0)
        return -1;
    if (x < 0)
        return 0;
    // The first sample not earlier than x closes the first interval that holds x.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (timeAt(middle) < x)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return 0;
    if (low == count)
        return count - 1;
    const double before = timeAt(low - 1);
    const double after = timeAt(low);
    return after - x < x - before ? low : low - 1;
}

inline int NearestSampleIndex(std::span<const double> times, double x) {
    return NearestSampleIndex(
        int(times.size()), [times](int i) { return times[std::size_t(i)]; }, x);
}

// A cursor caption: hundredths cut, the 0.005 only absorbing the inexactness of binary fractions.
double CursorCaptionValue(double seconds);
// A value shown in the legend: with a file factor above 1 cut to hundredths symmetrically about
// zero, so a stored hundredth shows as itself; otherwise as it is.
double LegendValue(double value, double fileFactor);

// Clamps both cursors into the span of the traces, trace by trace in their order: each trace
// widens the span and the cursors are clamped into it as it stands.
struct TraceSpan {
    double first;
    double last;
};
void ClampCursorsIntoSpans(std::span<const TraceSpan> spans, double& x1, double& x2);

// Which cursors the arrows and a chart click move.
enum class ActiveCursor { X1 = 0, X2 = 1, Both = 2 };

// One arrow step; a cursor moves only while it stays inside the axis, and both move or neither.
void StepCursorsDown(ActiveCursor active, double step, double& x1, double& x2);
void StepCursorsUp(ActiveCursor active, double step, double bottomMaximum, double& x1, double& x2);

// The zoom steps of 2 %: what to hand the chart for each zoom in or out.
class ZoomSteps {
public:
    // Nothing: undo the chart's zoom; otherwise the percentage to zoom the current view by.
    using Step = std::optional<int>;

    Step ZoomIn();
    Step ZoomOut();
    void Reset() { *this = ZoomSteps(); }

    // The percentage handed to the chart, and the net zoom level (100 = unzoomed).
    int ZoomInPercent() const { return zoomInPercent_; }
    int ZoomOutPercent() const { return zoomOutPercent_; }
    // The direction of the last step: a change of direction restarts from 100 %.
    bool ZoomedIn() const { return zoomedIn_; }
    bool ZoomedOut() const { return zoomedOut_; }

private:
    int zoomInPercent_ = 100;
    int zoomOutPercent_ = 100;
    bool zoomedIn_ = false;
    bool zoomedOut_ = false;
};

// The marker to show after a step; nothing when the step is refused.
std::optional<int> NextMarker(int current, int count, bool running);
std::optional<int> PreviousMarker(int current, bool running);

// The bottom range that shows marker time `t` at its centre, keeping the current width and
// never starting below 0.
std::pair<double, double> MarkerRange(double t, double minimum, double maximum);

}  // namespace scope
