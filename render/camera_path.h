// Looping spline paths through key points, and the point transform that
// places world points in eye space.
#pragma once

#include "core/shared.h"

// One key point of a path.
using PathKey = Vec3;

// A closed loop of keys: after the last key the path continues with the first.
// The keys are owned by the scene that fills them.
struct CameraPath {
    PathKey* keys = nullptr;
    int32_t count = 0;
};

// Stores (x, y, z) into key and returns it.
PathKey& setKey(PathKey& key, float x, float y, float z);

// The point of a looping cardinal (Hermite) spline at time t. Segment k covers
// [t0 + k * segmentDuration, t0 + (k + 1) * segmentDuration) and runs from key
// k + 1 to key k + 2 (indices modulo count); the tangent at a key is tension
// times the difference of its two neighbours. Needs t >= t0 and count >= 1.
void evalPath(const PathKey* keys, int32_t count, float tension, float segmentDuration, float t,
              float t0, Vec3& out);

// Carries point through a column-major 4x4 matrix (as read with
// glGetFloatv(GL_MODELVIEW_MATRIX)), with w = 1 and no division by w.
void transformPoint(Vec3& point, const float matrix[16]);
