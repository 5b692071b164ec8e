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

// The whole frame: nothing without cells.
void DrawScene(const Map3DModel& model, Map3DSink& sink);

}  // namespace controls
