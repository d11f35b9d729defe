/*
 * Turns fixed camera keys into one flat list of spline samples and measures how far a ground
 * position lies from it. landscapeRoute appends the eye and look-at curves through a shared
 * sampler; routeDistance then scans that list, so a query evaluates no spline.
 */
#include "content/art/route.h"

#include <cmath>

namespace art {

namespace {

const std::vector<V3> kTerrainEye = {{388, 30, -140}, {212, 30, -140}, {56, 30, -144}, {-8, 30, 0},
                                     {-162, 30, -4},  {-172, 30, 156}, {-32, 30, 228}, {32, 30, 66},
                                     {164, 30, -18},  {218, 60, 16},   {170, 30, 46},  {80, 20, 10},
                                     {380, 20, -1}};
const std::vector<V3> kTerrainTarget = {{212, 30, -140}, {56, 30, -144}, {-8, 30, 0},   {-162, 30, -4},
                                        {-172, 30, 156}, {-32, 30, 228}, {32, 30, 66},  {164, 30, -18},
                                        {182, 30, 10},   {182, 30, 10},  {182, 30, 10}, {182, 20, 10},
                                        {380, 20, -1}};
// Segment 1 has equal end keys yet still moves: its x tangents of -75 and 75 swing the eye from 40
// to 21.25 at u = 0.5 and back.
const std::vector<V3> kFinaleEye = {{190, 20, 16}, {190, 20, 16}, {40, 20, 10.5f}, {40, 20, 10.5f}};

// Samples segments [first, last] of a spline.
void sampleSpline(const std::vector<V3>& keys, float tension, int first, int last, int perSegment, std::vector<V3>& out) {
    for (int segment = first; segment <= last; ++segment) {
        // Both ends are included, so a joint between segments appears twice, which doesn't change
        // a nearest-point search; perSegment must be at least 1.
        for (int k = 0; k <= perSegment; ++k) {
            out.push_back(splinePoint(keys, tension, segment, static_cast<float>(k) / perSegment));
        }
    }
}

}  // namespace

V3 splinePoint(const std::vector<V3>& keys, float tension, int segment, float u) {
    int n = static_cast<int>(keys.size());
    // The modulo gives terrain segment 10 key 0 as its p3; keys must not be empty, nor segment
    // negative.
    V3 p0 = keys[segment % n], p1 = keys[(segment + 1) % n], p2 = keys[(segment + 2) % n], p3 = keys[(segment + 3) % n];
    float u2 = u * u, u3 = u2 * u;
    float h1 = 2 * u3 - 3 * u2 + 1, h2 = 3 * u2 - 2 * u3, h3 = u3 - 2 * u2 + u, h4 = u3 - u2;
    return p1 * h1 + p2 * h2 + ((p2 - p0) * h3 + (p3 - p1) * h4) * tension;
}

std::vector<V3> landscapeRoute(int perSegment) {
    std::vector<V3> route;
    // The terrain flight plays segments 0 to 10 (52 s at 5 s each).
    sampleSpline(kTerrainEye, 0.5f, 0, 10, perSegment, route);
    sampleSpline(kTerrainTarget, 0.99f, 0, 10, perSegment, route);
    // The finale's eye moves for 7.5 s: segments 0 and 1.
    sampleSpline(kFinaleEye, 0.5f, 0, 1, perSegment, route);
    return route;
}

float routeDistance(const std::vector<V3>& route, float x, float z) {
    // Squared like d, so an empty route returns about 31623. Only samples count, not the curve
    // between them.
    float best = 1e9f;
    for (const V3& p : route) {
        float d = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
        best = std::fmin(best, d);
    }
    return std::sqrt(best);
}

}  // namespace art
