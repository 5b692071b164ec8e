#pragma once

#include "controls/map3d/Map3DData.h"
#include "controls/map3d/Map3DModel.h"

namespace controls {

enum class Map3DArrow { None, Left, Up, Right, Down };

// The arrow a Qt key stands for, seen from a camera turned beyond −40° when `turned`.
Map3DArrow ArrowOf(int key, bool turned);

// A plain arrow: the selection collapses to its first cell, which then moves within the map.
TCellRect MoveSelection(TCellRect selection, Map3DArrow arrow, int cols, int rows);
// Shift with an arrow: the selection grows by one cell on that side, never beyond the map.
TCellRect GrowSelection(TCellRect selection, Map3DArrow arrow, int cols, int rows);

// Adds `delta` to every selected cell inside the matrix, rows first. A refused write does not
// stop the others.
void StepSelection(Map3DMatrix& matrix, const TCellRect& selection, double delta);
// One cell raised by one (0-based row and column), its surroundings following by how far they
// lie below it.
void RaiseCell(Map3DMatrix& matrix, int row, int col);
// One cell lowered, its surroundings following; stops at the first visited cell holding 1.
void LowerCell(Map3DMatrix& matrix, int row, int col);

enum class Map3DValueMode { Absolute, Relative, Percent };

// Every selected cell inside the matrix becomes `value`, gains it, or gains that percentage.
void ApplyValue(Map3DMatrix& matrix, const TCellRect& selection, Map3DValueMode mode, double value);

}  // namespace controls
