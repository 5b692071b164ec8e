/*
 * Turns tooth periods and edge times into the points of a square wave, and moves cursors along
 * such a list of times. The builder keeps a running time, so teeth are added in order and the wave
 * is finished last. Snapping and stepping both rest on the same neighbour search.
 */
#include "scope/LearnedWave.h"

#include <cmath>

#include "platform/text/NumberText.h"

namespace scope {

LearnedWaveBuilder::LearnedWaveBuilder(bool startsHigh, double graphFactor)
    : levelA_(startsHigh ? 1 : 0), levelB_(startsHigh ? 0 : 1), graphFactor_(graphFactor) {}

void LearnedWaveBuilder::add(double x, double y) {
    xs_.append(x);
    ys_.append(y);
}

// With a factor of 1000, a first tooth of period 1000 and edge 400 gives the times 0, 0.4, 0.4 and
// 1. The next tooth starts at 1 again, so the boundary between teeth is a doubled time too.
void LearnedWaveBuilder::AddTooth(double periodUs, double edgeUs) {
    const double edge = t_ + edgeUs / graphFactor_;
    add(t_, levelA_);
    add(edge, levelA_);
    add(edge, levelB_);
    add(t_ + periodUs / graphFactor_, levelB_);
    t_ += periodUs / graphFactor_;
}

void LearnedWaveBuilder::Finish() {
    if (levelA_ == 0)
        add(t_, 0);
}

double RoundToTen(double t) {
    return 10 * std::nearbyint(t / 10);
}

// A window of 100 gives 25 and 75, which round to 20 and 80.
CursorPair StartingCursors(double bottomMaximum) {
    return {RoundToTen(bottomMaximum * 0.25), RoundToTen(bottomMaximum * 0.75)};
}

QString CursorCaption(double ms) {
    return platform::floatToText(std::trunc(ms * 1000 + 0.0005) * 0.001);
}

bool FindNeighbourEdge(std::span<const double> times, double& x, bool forward) {
    const int count = int(times.size());
    int k = NearestSampleIndex(times, x);
    if (k < 0)
        return true;
    const double start = x;
    bool failed = false;
    // Passes over points at the starting time: from 0.4 in 0, 0.4, 0.4, 1 the forward search goes
    // on to 1 instead of stopping at the twin point.
    do {
        if (forward ? k + 1 < count : k >= 1) {
            k += forward ? 1 : -1;
            x = times[std::size_t(k)];
            failed = forward ? x < start : x > start;
        } else {
            failed = true;
        }
    } while (x == start && !failed);
    return failed;
}

std::optional<double> SnapToEdge(std::span<const double> times, double x) {
    double before = x;
    double after = x;
    const bool foundBefore = !FindNeighbourEdge(times, before, false);
    const bool foundAfter = !FindNeighbourEdge(times, after, true);
    if (foundBefore && foundAfter)
        return after - x < x - before ? after : before;
    if (foundBefore)
        return before;
    if (foundAfter)
        return after;
    return std::nullopt;
}

void StepCursorsToEdges(std::span<const double> times, ActiveCursor active, bool forward,
                        double& x1, double& x2) {
    // The search can overwrite its argument even when it fails, so it works on copies.
    double edge1 = x1;
    double edge2 = x2;
    const bool found1 = !FindNeighbourEdge(times, edge1, forward);
    const bool found2 = !FindNeighbourEdge(times, edge2, forward);
    const bool move1 =
        active == ActiveCursor::X1 ? found1 : active == ActiveCursor::Both && found1 && found2;
    const bool move2 =
        active == ActiveCursor::X2 ? found2 : active == ActiveCursor::Both && found1 && found2;
    if (move1)
        x1 = edge1;
    if (move2)
        x2 = edge2;
}

}  // namespace scope
