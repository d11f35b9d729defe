// The camera routes over the landscape: the key points of the terrain flight
// and of the finale, and the spline through them, so the heightmap can carve
// a valley where the cameras fly.
#pragma once

#include "content/art/vec.h"

#include <vector>

namespace art {

// Points along the eye and look-at routes of the terrain flight and the
// finale (every segment those scenes play), `perSegment` samples a segment.
std::vector<V3> landscapeRoute(int perSegment);

// Cardinal (Hermite) spline point of a looping key list: segment k runs from
// key k + 1 to key k + 2; tangents tension * (P2 - P0) and tension * (P3 - P1).
V3 splinePoint(const std::vector<V3>& keys, float tension, int segment, float u);

// Horizontal (x-z) distance from (x, z) to the nearest route point.
float routeDistance(const std::vector<V3>& route, float x, float z);

}  // namespace art
