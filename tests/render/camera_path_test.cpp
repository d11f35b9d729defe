#include "render/camera_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void expectVec(const Vec3& actual, float x, float y, float z, const char* what) {
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
    EXPECT_FLOAT_EQ(actual.z, z) << what;
}

std::vector<PathKey> keysOf(std::initializer_list<Vec3> points) {
    std::vector<PathKey> keys(points.size());
    size_t i = 0;
    for (const Vec3& p : points) {
        setKey(keys[i++], p.x, p.y, p.z);
    }
    return keys;
}

TEST(CameraPath, SetKeyStoresAndReturnsTheKey) {
    PathKey key;
    PathKey& returned = setKey(key, 1.5f, -2.0f, 30.0f);
    EXPECT_EQ(&returned, &key);
    expectVec(key, 1.5f, -2.0f, 30.0f, "stored key");
}

// At every segment start the path sits exactly on a key, one ahead of the
// segment number, and wraps around after the last key. Times are chosen so
// that t - t0 and the durations are exact in float.
TEST(CameraPath, SegmentStartsHitTheNextKeyAndLoop) {
    const std::vector<PathKey> keys =
        keysOf({{0, 0, 0}, {30, 50, 0}, {50, 20, 20}, {30, -20, 10}, {10, -50, 40}});
    struct Case {
        float t0, duration;
        int segment;
    };
    const Case cases[] = {
        {129.0f, 2.5f, 0},  {129.0f, 2.5f, 1},  {129.0f, 2.5f, 3},  {129.0f, 2.5f, 4},
        {129.0f, 2.5f, 5},  {129.0f, 2.5f, 9},  {95.0f, 1.75f, 2},  {0.0f, 5.0f, 7},
    };
    for (const Case& c : cases) {
        Vec3 out;
        const float t = c.t0 + static_cast<float>(c.segment) * c.duration;
        evalPath(keys.data(), 5, 0.5f, c.duration, t, c.t0, out);
        const PathKey& expected = keys[(c.segment + 1) % 5];
        EXPECT_EQ(out.x, expected.x) << "segment " << c.segment;
        EXPECT_EQ(out.y, expected.y) << "segment " << c.segment;
        EXPECT_EQ(out.z, expected.z) << "segment " << c.segment;
    }
}

TEST(CameraPath, SingleKeyPathStaysOnItsKey) {
    const std::vector<PathKey> keys = keysOf({{4, -5, 6}});
    for (float t : {10.0f, 10.3f, 11.0f, 17.77f, 250.0f}) {
        Vec3 out;
        evalPath(keys.data(), 1, 0.99f, 1.75f, t, 10.0f, out);
        expectVec(out, 4, -5, 6, "single key");
    }
}

// Evenly spaced collinear keys with tension 0.5 (Catmull-Rom) give constant
// speed along the line: key 1 + u * (key 2 - key 1).
TEST(CameraPath, CollinearEvenKeysMoveAtConstantSpeed) {
    const std::vector<PathKey> keys = keysOf({{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}});
    for (float u : {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 0.875f}) {
        Vec3 out;
        evalPath(keys.data(), 4, 0.5f, 2.0f, 50.0f + 2.0f * u, 50.0f, out);
        expectVec(out, 1 + u, 2 + 2 * u, 3 + 3 * u, "collinear");
    }
}

// Worked by hand at u = 0.5: h1 = h2 = 0.5, h3 = 0.125, h4 = -0.125, so
// out = (P1 + P2) / 2 + tension * 0.125 * ((P2 - P0) - (P3 - P1)).
TEST(CameraPath, MidSegmentFollowsTheHermiteBasis) {
    // x: P0 = 0, P1 = 0, P2 = 8, P3 = 0 -> 4 + tension * 0.125 * 8.
    // y: P0 = 10, P1 = 2, P2 = 2, P3 = -6 -> 2 + tension * 0.125 * (-8 + 8) = 2.
    // z: P0 = 0, P1 = 4, P2 = 0, P3 = 0 -> 2 + tension * 0.125 * (0 + 4).
    const std::vector<PathKey> keys = keysOf({{0, 10, 0}, {0, 2, 4}, {8, 2, 0}, {0, -6, 0}});
    struct Case {
        float tension, x, y, z;
    };
    const Case cases[] = {{0.5f, 4.5f, 2.0f, 2.25f}, {0.99f, 4.99f, 2.0f, 2.495f}, {0.0f, 4.0f, 2.0f, 2.0f}};
    for (const Case& c : cases) {
        Vec3 out;
        evalPath(keys.data(), 4, c.tension, 4.0f, 2.0f, 0.0f, out);
        expectVec(out, c.x, c.y, c.z, "mid segment");
    }
}

// Segment 5 of a four-key path runs from key 2 to key 3 with keys 1 and 0 as
// the outer neighbours: at its middle the point lies between keys 2 and 3.
TEST(CameraPath, LaterSegmentsUseKeysModuloCount) {
    const std::vector<PathKey> keys = keysOf({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    Vec3 out;
    evalPath(keys.data(), 4, 0.5f, 1.0f, 5.5f, 0.0f, out);
    // P0 = key 1 (0), P1 = key 2 (10), P2 = key 3 (20), P3 = key 0 (0):
    // 15 + 0.5 * 0.125 * ((20 - 0) - (0 - 10)) = 15 + 1.875.
    expectVec(out, 16.875f, 0, 0, "segment 5");
}

TEST(TransformPoint, MatrixCases) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, -6, 7, 1};
    // 90 degrees about z in column-major order: column 0 is (0, 1, 0), column 1
    // is (-1, 0, 0); x' = -y, y' = x. Outputs depend on other inputs, so a
    // transform that overwrites x before reading it for y' fails here.
    const float rotateZ[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Scale (2, 3, 4) then translate (1, 1, 1); a bottom row that is not
    // (0, 0, 0, 1) is ignored, because no division by w is done.
    const float scaleMove[16] = {2, 0, 0, 9, 0, 3, 0, 9, 0, 0, 4, 9, 1, 1, 1, 9};
    struct Case {
        const float* matrix;
        Vec3 in, out;
        const char* name;
    };
    const Case cases[] = {
        {identity, {1, 2, 3}, {1, 2, 3}, "identity"},
        {translation, {1, 2, 3}, {6, -4, 10}, "translation"},
        {rotateZ, {1, 2, 3}, {-2, 1, 3}, "rotation about z"},
        {scaleMove, {1, 2, 3}, {3, 7, 13}, "scale and move"},
    };
    for (const Case& c : cases) {
        Vec3 p = c.in;
        transformPoint(p, c.matrix);
        expectVec(p, c.out.x, c.out.y, c.out.z, c.name);
    }
}

}  // namespace
