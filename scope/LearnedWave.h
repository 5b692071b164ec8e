#pragma once

#include <QString>
#include <QVector>
#include <optional>
#include <span>

#include "scope/chart/CursorRules.h"

// The rules of the learned tooth wheel's page: the square wave drawn from the module's two
// tables, its window and cursors, and the cursors' snapping to the wave's edges. Times are in
// milliseconds.
namespace scope {

// The wave, tooth by tooth. Each tooth starts at one level and falls or rises at its edge; an
// edge is two points at the same time, which the edge search relies on.
class LearnedWaveBuilder {
public:
    // `startsHigh`: the wave starts each tooth at 1, else at 0. `graphFactor` turns the tables'
    // microseconds into the chart's unit.
    LearnedWaveBuilder(bool startsHigh, double graphFactor);

    void AddTooth(double periodUs, double edgeUs);
    // A wave starting low ends on a fall to 0 at its end.
    void Finish();

    double Total() const { return t_; }
    const QVector<double>& Times() const { return xs_; }
    const QVector<double>& Levels() const { return ys_; }

private:
    void add(double x, double y);

    double levelA_;
    double levelB_;
    double graphFactor_;
    double t_ = 0;
    QVector<double> xs_;
    QVector<double> ys_;
};

// A time to the nearest multiple of 10, halves to the even multiple: 725 gives 720, 735 gives 740.
double RoundToTen(double t);

struct CursorPair {
    double x1;
    double x2;
};
// The cursors of a freshly drawn wave: a quarter and three quarters into the window.
CursorPair StartingCursors(double bottomMaximum);

// A cursor's caption: whole microseconds, the 0.0005 only absorbing binary inexactness.
QString CursorCaption(double ms);

// Moves `x` to the neighbouring edge of the wave in the chosen direction; true when there is
// none, and `x` then holds no usable time.
bool FindNeighbourEdge(std::span<const double> times, double& x, bool forward);

// Where snapping puts a cursor at `x`: the nearer of its two neighbouring edges, the earlier on a
// tie, or the only one found; nothing when neither exists.
std::optional<double> SnapToEdge(std::span<const double> times, double x);

// One arrow step from edge to edge; the cursors move only to edges found, and both only when
// both were found.
void StepCursorsToEdges(std::span<const double> times, ActiveCursor active, bool forward,
                        double& x1, double& x2);

}  // namespace scope
