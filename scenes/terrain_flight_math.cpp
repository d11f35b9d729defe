/*
 * Computes the flight's camera view, the dust to draw, the fades and motion of the title and its
 * ghosts, and the torus flares, each directly from the time passed in. The path keys must be
 * filled before a view is evaluated from them. Camera and dust take absolute time plus the scene
 * start, while the title functions take local time. Between calls this code keeps only constants.
 */
#include "scenes/terrain_flight_math.h"

#include <algorithm>
#include <cmath>

namespace {

// The title fades in for 4.25 s from lt = 10.75 and out after lt = 20.
constexpr float kTitleStart = 10.75f;
constexpr float kTitleEnd = 22.0f;
constexpr float kFadeInUntil = 15.0f;
constexpr float kFadeOutFrom = 20.0f;

// The thinned dust band once the torus stands.
constexpr int kThinFirst = 1500;
constexpr int kThinEnd = 2400;

// 100 / 32767 as a 32-bit float.
constexpr float kHeightScale = 0.0030518509f;

// Eye keys, then look-at keys; the look-at keys 0..7 run one key ahead of
// the eye and the last ones hold on the torus.
constexpr float kCameraKeys[kTerrainPathKeys][3] = {
    {388, 30, -140}, {212, 30, -140}, {56, 30, -144},  {-8, 30, 0},   {-162, 30, -4}, {-172, 30, 156}, {-32, 30, 228},
    {32, 30, 66},    {164, 30, -18},  {218, 60, 16},   {170, 30, 46}, {80, 20, 10},   {380, 20, -1},
};
constexpr float kTargetKeys[kTerrainPathKeys][3] = {
    {212, 30, -140}, {56, 30, -144}, {-8, 30, 0},   {-162, 30, -4}, {-172, 30, 156}, {-32, 30, 228}, {32, 30, 66},
    {164, 30, -18},  {182, 30, 10},  {182, 30, 10}, {182, 30, 10},  {182, 20, 10},   {380, 20, -1},
};
constexpr float kCameraTension = 0.5f;
constexpr float kTargetTension = 0.99f;

}  // namespace

void setTerrainPathKeys(PathKey* cameraKeys, PathKey* targetKeys) {
    for (int i = 0; i < kTerrainPathKeys; ++i) {
        setKey(cameraKeys[i], kCameraKeys[i][0], kCameraKeys[i][1], kCameraKeys[i][2]);
    }
    for (int i = 0; i < kTerrainPathKeys; ++i) {
        setKey(targetKeys[i], kTargetKeys[i][0], kTargetKeys[i][1], kTargetKeys[i][2]);
    }
}

FlightView terrainViewAt(const CameraPath& camera, const CameraPath& target, float t, float start) {
    FlightView view;
    evalPath(camera.keys, camera.count, kCameraTension, kTerrainSegmentSeconds, t, start, view.eye);
    evalPath(target.keys, target.count, kTargetTension, kTerrainSegmentSeconds, t, start, view.centre);
    // Must follow both path evaluations, since the bank comes from the x difference of the two
    // points.
    view.up = terrainUpVector(view.eye, view.centre);
    return view;
}

Vec3 terrainUpVector(const Vec3& eye, const Vec3& centre) {
    // Not normalised: an eye 100 units to the +x side of the target gives (0.3, 1, 0).
    return {0.003f * (eye.x - centre.x), 1.0f, 0.0f};
}

bool torusVisible(float t, float start) {
    return t > start + kTorusDelay;
}

IndexStride dustIndices(float t, float start, int count) {
    // At exactly start + 29 the dust is already thinned while torusVisible, a strict test, is
    // still false.
    if (t < start + kTorusDelay) {
        return {0, count, 2};
    }
    return thinnedDustIndices(count);
}

IndexStride thinnedDustIndices(int count) {
    // A count of 1500 or less puts the end at or below the first index, which makes the range
    // empty.
    return {kThinFirst, std::min(kThinEnd, count), 2};
}

bool titleVisible(float lt) {
    return lt > kTitleStart && lt < kTitleEnd;
}

float titleAlpha(float lt) {
    if (lt < kFadeInUntil) {
        // Reaches 0.9 at lt = 12.55 and holds there. Before 10.75 the result is negative, as only
        // the upper end is clamped.
        return std::min((lt - kTitleStart) * 0.5f, 0.9f);
    }
    if (lt > kFadeOutFrom) {
        // Hits zero at lt = 21.8, just before titleVisible ends at 22, so the picture never cuts
        // off abruptly.
        return std::max(0.9f - (lt - kFadeOutFrom) * 0.5f, 0.0f);
    }
    return 0.9f;
}

float ghostAlpha(float lt) {
    const float u = lt - kTitleStart;
    if (lt < kFadeInUntil) {
        // Full at lt = 11.5; the matching fade-out ends at 20.75, about a second before the
        // title's.
        return std::min(u * 0.1f, 0.075f);
    }
    if (lt > kFadeOutFrom) {
        return std::max(0.075f - (lt - kFadeOutFrom) * 0.1f, 0.0f);
    }
    return 0.075f;
}

float titleBreath(float lt) {
    return 1.0f + 0.1f * std::sin(0.5f * (lt - kTitleStart));
}

Vec3 ghostPosition(int g, float lt) {
    const float u = lt - kTitleStart;
    switch (g) {
    case 0:
        return {2.5f - 0.4f * u, -3.0f, -10.0f};
    case 1:
        return {0.3f * u - 7.5f, -3.0f, -10.0f};
    default:
        return {2.5f - 0.9f * u, -3.0f, -10.0f};
    }
}

float ghostHalfSize(int g) {
    constexpr float kSizes[3] = {4.5f, 6.0f, 1.5f};
    // Unlike ghostPosition, which has a default case, this needs g within 0..2.
    return kSizes[g];
}

Vec3 torusFlarePosition(int k, int i, float t) {
    const float level = 33.0f - 12.0f * static_cast<float>(k);
    const float fi = static_cast<float>(i);
    // Adds to the phase so flares in row k sit 1 + k radians apart.
    const float p = static_cast<float>(i * k);
    return {5.0f * std::cos(1.5f * t + fi + p) + 0.2f * fi - 0.2f, 3.0f * std::sin(t + fi + p) + level, 0.0f};
}

std::vector<Vec3> buildParticleCloud(const std::vector<Vec3>& terrainVertices) {
    std::vector<Vec3> cloud;
    cloud.reserve(terrainVertices.size());
    for (const Vec3& v : terrainVertices) {
        cloud.push_back({v.x, static_cast<float>(randomInt()) * kHeightScale, v.z});
    }
    return cloud;
}
