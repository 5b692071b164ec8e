#pragma once

#include "controls/map3d/Map3DModel.h"
#include "controls/map3d/Map3DSink.h"

namespace controls {

float VectorLength(const Vec3& v);
Vec3 VectorSubtract(const Vec3& a, const Vec3& b);
Vec3 VectorScale(const Vec3& v, float factor);
Vec3 VectorCross(const Vec3& a, const Vec3& b);
Vec3 VectorNormalize(const Vec3& v);
// normalise((b − a) × (c − a)).
Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c);

// One cell's place, spacing and the heights around it: its own, the next column's, the next
// row's and the diagonal one's; hf, hd and he count only where that neighbour exists.
struct Map3DCellShape {
    double x, z, sc, sr;
    // Doubles, so that colours come from the heights as kept.
    double h, hf, hd, he;
    bool nextCol, nextRow, firstCol, firstRow;
};

// The whole frame: nothing without cells.
void DrawScene(const Map3DModel& model, Map3DSink& sink);
// The borders between the cells' regions around one cell, following the surface; the outer
// border along the half strips of the map's edges.
void DrawLines(Map3DSink& sink, const Map3DCellShape& cell);
// One cell's region of the surface: a fan of eight triangles round the quad to the next column
// and row, half strips on the last row and column, and the mirror strips of the first ones;
// each triangle in the colour of the cell it touches.
void DrawTriangles(const Map3DModel& model, Map3DSink& sink, const Map3DCellShape& cell);
// A cell's sphere, of the model's radius.
void DrawSphere(const Map3DModel& model, Map3DSink& sink);
// The cone of a selected cell: from its point one unit along the current axis, widening to 0.2.
void DrawCone(Map3DSink& sink);

}  // namespace controls
