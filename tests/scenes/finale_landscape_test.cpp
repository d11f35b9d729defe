// The finale's flight against the landscape it flies over: the eye stays
// clear of the ground, so the flight never passes through a mountain.
#include "render/height_terrain.h"
#include "scenes/finale_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The landscape exactly as the terrain flight builds it.
constexpr int kGrid = 64;
constexpr float kSpacing = 8.0f;
// Near plane of the landscape's projection: ground nearer than this to the
// eye would be cut open.
constexpr float kNearPlane = 5.0f;

// The highest grid vertex within one cell of (x, z) in both directions: no
// point of the ground under (x, z) is higher.
float groundCeiling(const Object3ds& grid, float x, float z) {
    float highest = -1e9f;
    for (int i = 0; i < grid.vertexCount; ++i) {
        const Vec3& v = grid.vertices[i];
        if (std::fabs(v.x - x) <= kSpacing && std::fabs(v.z - z) <= kSpacing) {
            highest = std::max(highest, v.y);
        }
    }
    return highest;
}

TEST(FinaleFlight, TheEyeStaysAboveTheLandscapeFromTheTorusToTheStop) {
    const HeightTerrain terrain(kGrid, kSpacing, 10.0f, 0.45f, "data/map.jpg");
    ASSERT_TRUE(terrain.isLoaded()) << "no data/map.jpg (is data/ generated?)";
    PathKey cameraKeys[kFinaleKeyCount];
    PathKey targetKeys[kFinaleKeyCount];
    setFinalePathKeys(cameraKeys, targetKeys);
    const CameraPath eyePath{cameraKeys, kFinaleKeyCount};
    const CameraPath targetPath{targetKeys, kFinaleKeyCount};
    constexpr float kStart = 358.5f;
    float lowestClearance = 1e9f;
    for (float s = 0.0f; s <= kFinaleCameraStops; s += 0.05f) {
        const FinaleCamera camera = finaleCameraOnPaths(eyePath, targetPath, kStart + s, kStart);
        const float clearance = camera.eye.y - groundCeiling(*terrain.object, camera.eye.x, camera.eye.z);
        lowestClearance = std::min(lowestClearance, clearance);
        EXPECT_GT(clearance, kNearPlane) << "s = " << s << " eye (" << camera.eye.x << ", " << camera.eye.z << ")";
    }
    RecordProperty("lowest_clearance", std::to_string(lowestClearance));
}

}  // namespace
