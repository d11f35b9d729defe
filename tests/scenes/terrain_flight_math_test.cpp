/*
 * Pins down the terrain flight maths against hand-worked numbers, without drawing anything. Two
 * key paths and a time give a view, whose eye and centre then decide the banked up vector. Other
 * tests cover the time switches for torus and dust, the title's fades and ghosts, and the flare
 * positions. The cloud tests share one random generator, so each reseeds it before building, and
 * the first also checks how many values were taken.
 */
#include "scenes/terrain_flight_math.h"
#include "support/vec_expect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The flight's two paths, filled the way the setup step fills them.
class TerrainPaths : public ::testing::Test {
protected:
    // GoogleTest calls this after the members are constructed, so both paths are handed arrays
    // that are still unfilled. Their views come out right only if the keys are read at evaluation,
    // not in the constructor.
    void SetUp() override { setTerrainPathKeys(cameraKeys, targetKeys); }
    PathKey cameraKeys[kTerrainPathKeys];
    PathKey targetKeys[kTerrainPathKeys];
    CameraPath camera{cameraKeys, kTerrainPathKeys};
    CameraPath target{targetKeys, kTerrainPathKeys};
};

void expectVec(const Vec3& actual, float x, float y, float z, const std::string& what) {
    testvec::expectNear(actual, x, y, z, 1e-3f, what);
}

TEST_F(TerrainPaths, SceneStartLooksFromKeyOneToTheNextKeyWithABankedUpVector) {
    // Time equals the scene start, so the flight is at its first instant.
    const FlightView view = terrainViewAt(camera, target, 43.0f, 43.0f);
    expectVec(view.eye, 212, 30, -140, "eye");
    expectVec(view.centre, 56, 30, -144, "centre");
    expectVec(view.up, 0.003f * 156.0f, 1, 0, "up");  // 0.468
}

TEST_F(TerrainPaths, FiveSecondsLaterTheEyeReachesKeyTwo) {
    const FlightView view = terrainViewAt(camera, target, 48.0f, 43.0f);
    expectVec(view.eye, 56, 30, -144, "eye");
    expectVec(view.centre, -8, 30, 0, "centre");
    // Bank is 0.003 times eye x minus centre x: 56 - (-8) = 64 gives 0.192.
    expectVec(view.up, 0.003f * 64.0f, 1, 0, "up");
}

TEST_F(TerrainPaths, TheLastSegmentHoldsTheLookAtPointOnTheTorusOpening) {
    // Segment 10 starts at 43 + 50 s and runs from key 11 to key 12.
    const FlightView view = terrainViewAt(camera, target, 93.0f, 43.0f);
    expectVec(view.eye, 80, 20, 10, "eye");
    expectVec(view.centre, 182, 20, 10, "centre");
}

// Only the x difference counts: 0 - 100 gives -0.3, while the first case differs in y and z alone
// and stays upright. The vector is not normalized, so y remains exactly 1 however far it banks.
TEST(TerrainUpVector, BanksWithTheSidewaysDistanceAndIsUprightWhenAligned) {
    struct Case { Vec3 eye, centre; float upX; };
    const Case cases[] = {
        {{10, 0, 0}, {10, 50, -30}, 0.0f},
        {{0, 0, 0}, {100, 0, 0}, -0.3f},
        {{-50, 5, 5}, {-150, 0, 0}, 0.3f},
    };
    for (const Case& c : cases) {
        const Vec3 up = terrainUpVector(c.eye, c.centre);
        EXPECT_FLOAT_EQ(up.x, c.upX);
        EXPECT_EQ(up.y, 1.0f);
        EXPECT_EQ(up.z, 0.0f);
    }
}

TEST(TerrainTorusAndDust, SwitchAtSeventyTwoSeconds) {
    EXPECT_FALSE(torusVisible(71.9f, 43.0f));
    EXPECT_FALSE(torusVisible(72.0f, 43.0f));
    EXPECT_TRUE(torusVisible(72.01f, 43.0f));

    struct Case { float t; int count; int first, end, drawn; };
    const Case cases[] = {
        {71.99f, 4096, 0, 4096, 2048},  // every second point
        {72.0f, 4096, 1500, 2400, 450},  // exactly 72: torus not yet, dust already thinned
        {90.0f, 4096, 1500, 2400, 450},
        {90.0f, 2001, 1500, 2001, 251},  // the band is clipped to the cloud's count
        {50.0f, 7, 0, 7, 4},
    };
    for (const Case& c : cases) {
        const IndexStride range = dustIndices(c.t, 43.0f, c.count);
        EXPECT_EQ(range.first, c.first) << c.t;
        EXPECT_EQ(range.end, c.end) << c.t;
        EXPECT_EQ(range.step, 2);
        // Walks the range with an exclusive end, so an odd length rounds up: 1500 to 2001 is 501
        // indices and 251 points.
        int drawn = 0;
        for (int i = range.first; i < range.end; i += range.step) {
            ++drawn;
        }
        EXPECT_EQ(drawn, c.drawn) << c.t << " count " << c.count;
    }
}

TEST(TerrainTitle, WindowAndFades) {
    // The window excludes both ends. The title gains 0.5 per second from 10.75 up to 0.9, so 12.0
    // gives 1.25 * 0.5 = 0.625; the ghosts gain 0.1 per second up to 0.075. From 20.5 to 21.0 the
    // title loses 0.25, the same rate downwards.
    struct Case { float lt; bool visible; float title; float ghost; };
    const Case cases[] = {
        {10.75f, false, 0.0f, 0.0f},   // window open at its start
        {11.0f, true, 0.125f, 0.025f},
        {12.0f, true, 0.625f, 0.075f},
        {14.5f, true, 0.9f, 0.075f},   // fade-in capped
        {17.0f, true, 0.9f, 0.075f},
        {20.5f, true, 0.65f, 0.025f},
        {21.0f, true, 0.4f, 0.0f},
        {21.9f, true, 0.0f, 0.0f},     // faded out; clamped at 0
        {22.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(titleVisible(c.lt), c.visible) << c.lt;
        // Alphas are compared only inside the window; the zeros in the other rows are fillers.
        if (c.visible) {
            EXPECT_NEAR(titleAlpha(c.lt), c.title, 1e-5f) << c.lt;
            EXPECT_NEAR(ghostAlpha(c.lt), c.ghost, 1e-5f) << c.lt;
        }
    }
}

TEST(TerrainTitle, GhostsSlideFromTheirStartPositions) {
    // u = lt - 10.75: at u = 0 the ghosts sit at x 2.5, -7.5, 2.5; at u = 10 at -1.5, -4.5, -6.5.
    const float expectedX[2][3] = {{2.5f, -7.5f, 2.5f}, {-1.5f, -4.5f, -6.5f}};
    // Ten seconds apart, so the rows give each ghost's speed: -0.4, +0.3 and -0.9 per second.
    const float lts[2] = {10.75f, 20.75f};
    for (int row = 0; row < 2; ++row) {
        for (int g = 0; g < 3; ++g) {
            const Vec3 p = ghostPosition(g, lts[row]);
            EXPECT_NEAR(p.x, expectedX[row][g], 1e-4f);
            EXPECT_EQ(p.y, -3.0f);
            EXPECT_EQ(p.z, -10.0f);
        }
    }
    EXPECT_EQ(ghostHalfSize(0), 4.5f);
    EXPECT_EQ(ghostHalfSize(1), 6.0f);
    EXPECT_EQ(ghostHalfSize(2), 1.5f);
    EXPECT_FLOAT_EQ(titleBreath(10.75f), 1.0f);
    EXPECT_NEAR(titleBreath(10.75f + 3.14159265f), 1.1f, 1e-5f);  // sin(pi/2) = 1
}

TEST(TerrainTorusFlares, CircleInThreeLayers) {
    // Row k sits at level 33 - 12 k; flare i of row k has phase i + i k.
    struct Case { int k, i; float t; float x, y; };
    const Case cases[] = {
        {0, 0, 0.0f, 4.8f, 33.0f},                           // 5 cos 0 - 0.2
        {1, 0, 0.0f, 4.8f, 21.0f},
        {2, 0, 0.0f, 4.8f, 9.0f},
        {2, 1, 0.0f, 5.0f * -0.9899925f, 9.0f + 3.0f * 0.14112001f},  // phase 1 + 2 = 3
        {0, 2, 0.0f, 5.0f * -0.41614684f + 0.2f, 33.0f + 3.0f * 0.90929743f},  // phase 2
    };
    // The expected x is 5 cos(phase) + 0.2 (i - 1) and y is the row's level plus 3 sin(phase),
    // with t = 0 throughout.
    for (const Case& c : cases) {
        const Vec3 p = torusFlarePosition(c.k, c.i, c.t);
        EXPECT_NEAR(p.x, c.x, 1e-4f) << c.k << "," << c.i;
        EXPECT_NEAR(p.y, c.y, 1e-4f) << c.k << "," << c.i;
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST(TerrainParticleCloud, KeepsTheGridPositionAndDrawsOneRandomHeightPerVertex) {
    const std::vector<Vec3> vertices = {{-256, 90, 256}, {-248, 7, 256}, {248, 114, -248}};
    seedRandom(1);
    const std::vector<Vec3> cloud = buildParticleCloud(vertices);
    ASSERT_EQ(cloud.size(), 3u);
    // The first values after seedRandom(1) are 41, 18467, 6334, 26500; heights are value * 100 / 32767.
    const float expectedY[3] = {41 * 100.0f / 32767, 18467 * 100.0f / 32767, 6334 * 100.0f / 32767};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cloud[i].x, vertices[i].x);
        EXPECT_EQ(cloud[i].z, vertices[i].z);
        EXPECT_NEAR(cloud[i].y, expectedY[i], 1e-3f);
    }
    // A fourth value of 26500 means three vertices took three draws; any extra draw would shift
    // the numbers for whatever uses the generator next.
    EXPECT_EQ(randomInt(), 26500) << "exactly one draw per vertex";
}

TEST(TerrainParticleCloud, HeightsSpanZeroToOneHundred) {
    std::vector<Vec3> vertices(4096);
    seedRandom(1);
    const std::vector<Vec3> cloud = buildParticleCloud(vertices);
    float lowest = 1e9f, highest = -1e9f;
    for (const Vec3& p : cloud) {
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 100.0f);
    // Constant heights would pass both bounds above, so the spread is checked too.
    EXPECT_GT(highest - lowest, 95.0f);
}

}  // namespace
