/*
 * Checks the tunnel's path views, wall deformation, passing object, sparks and trails against
 * values worked out by hand or by a reference generator. The path tests share a fixture that sets
 * the keys anew for each test, while the spark test seeds a shared generator, so its result
 * depends on the order of the draws.
 */
#include "scenes/tunnel_math.h"
#include "support/vec_expect.h"
#include "support/reference_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Members are initialised in declaration order and SetUp runs after construction, so the paths are
// given the arrays before the keys are written.
class TunnelPaths : public ::testing::Test {
protected:
    void SetUp() override { setTunnelPathKeys(cameraKeys, targetKeys, objectKeys); }
    PathKey cameraKeys[kTunnelPathKeys];
    PathKey targetKeys[kTunnelPathKeys];
    PathKey objectKeys[kTunnelPathKeys];
    CameraPath camera{cameraKeys, kTunnelPathKeys};
    CameraPath target{targetKeys, kTunnelPathKeys};
    CameraPath object{objectKeys, kTunnelPathKeys};
};

void expectVec(const Vec3& actual, float x, float y, float z, const std::string& what) {
    testvec::expectNear(actual, x, y, z, 1e-3f, what);
}

TEST_F(TunnelPaths, SceneStartIsAtKeyOne) {
    const TunnelView view = tunnelViewAt(camera, target, object, 95.0f, 95.0f);
    expectVec(view.eye, 0, 0, 0, "eye");
    expectVec(view.centre, 0, 0, -100, "centre");
    expectVec(view.object, 30, 20, 100, "object");
}

TEST_F(TunnelPaths, AfterOneSegmentTheLookAtPointSitsOnTheChasedObject) {
    // Only the fourth argument moves on, by 4.6 s: the eye goes 500 units towards minus z, and
    // centre and object meet 120 units further on.
    const TunnelView view = tunnelViewAt(camera, target, object, 95.0f + 4.6f, 95.0f);
    expectVec(view.eye, 0, 0, -500, "eye");
    expectVec(view.centre, 30, 20, -620, "centre");
    expectVec(view.object, 30, 20, -620, "object");
}

TEST(TunnelDeformation, BreathesWithPhase) {
    const float pi = 3.14159265f;
    struct Case { float x, y, phase, f; };
    // The cases fit 1 + 0.3 * (sin(y / 2pi + 2 * phase) + sin(x / 3pi + phase)). At the origin
    // with phase pi / 4 the sines are 1 and about 0.707, which gives about 1.512.
    const Case cases[] = {
        {0, 0, 0, 1.0f},
        {pi, 0, 0, 1.0f + 0.3f * std::sin(1.0f / 3.0f)},
        {0, 2 * pi * (pi / 2), 0, 1.3f},  // y / 2pi = pi / 2
        {0, 0, pi / 4, 1.0f + 0.3f * (1.0f + std::sqrt(0.5f))},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(tunnelDeformFactor(c.x, c.y, c.phase), c.f, 1e-5f) << c.x << "," << c.y << "," << c.phase;
    }
}

TEST(TunnelDeformation, ScalesTheCrossSectionAndKeepsDepth) {
    const float pi = 3.14159265f;
    const float rest[6] = {0, 0, -40, pi, 0, 17};
    float out[6] = {};
    deformTunnel(rest, out, 2, 0.0f);
    // The factor is about 1.098, so x goes from pi to about 3.450. The vertex on the axis stays
    // put whatever its factor.
    const float f = 1.0f + 0.3f * std::sin(1.0f / 3.0f);
    const float expected[6] = {0, 0, -40, f * pi, 0, 17};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(out[i], expected[i], 1e-5f) << i;
    }
    // lt = 10: phase 3 for a vertex at (0, 1): sin(1/2pi + 6) + sin(3)
    const float restB[3] = {0, 1, 5};
    deformTunnel(restB, out, 1, 10.0f);
    const float fb = 1.0f + 0.3f * (std::sin(0.15915494f + 6.0f) + std::sin(3.0f));
    EXPECT_NEAR(out[1], fb, 1e-5f);
    EXPECT_EQ(out[2], 5.0f);
}

TEST(TunnelPassingObject, ThreeVisitsMovingTowardsMinusZ) {
    struct Case { float t; bool active; float x, y, z; };
    // In the active rows z falls by 8 units a second: -300 - 8 * 105 = -1140, and -1730 at 110
    // becomes -1746 at 112. Positions in the inactive rows are fillers that the loop does not
    // compare.
    const Case cases[] = {
        {101.0f, false, 0, 0, 0},
        {105.0f, true, 8, -2, -300 - 840},
        {109.0f, false, 0, 0, 0},   // both windows are open at 109
        {110.0f, true, 10, 6, -1730},
        {112.0f, true, 10, 4, -1746},
        {115.0f, false, 0, 0, 0},
        {116.0f, false, 0, 0, 0},
        {119.0f, true, -15, -6, -2000 - 952},
        {121.0f, true, -17, -6, -2000 - 968},
        {123.0f, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const PassingObject p = passingObjectAt(c.t);
        EXPECT_EQ(p.active, c.active) << c.t;
        if (c.active) {
            EXPECT_NEAR(p.position.x, c.x, 1e-3f) << c.t;
            EXPECT_NEAR(p.position.y, c.y, 1e-3f) << c.t;
            EXPECT_NEAR(p.position.z, c.z, 1e-2f) << c.t;
        }
    }
}

TEST(TunnelSparks, AlphaRisesToTwentyUnitsThenFades) {
    struct Case { float w, alpha; };
    // The cases fit w / 40 up to and including 20, then 0.5 * (200 - w) / 200, so 21 gives 0.5 *
    // 179 / 200 = 0.4475.
    const Case cases[] = {{0, 0}, {10, 0.25f}, {20, 0.5f}, {21, 0.4475f}, {100, 0.25f}, {199.9f, 0.00025f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(sparkAlpha(c.w), c.alpha, 1e-5f) << c.w;
    }
}

TEST(TunnelSparks, RunWrapsEveryTwoHundredUnitsAndEveryFourthSparkIsSmall) {
    // The run is 100 times the first argument plus the second, modulo 200: 100 + 150 = 250 wraps
    // to 50.
    EXPECT_NEAR(sparkRun(1.0f, 150.0f), 50.0f, 1e-3f);
    EXPECT_NEAR(sparkRun(0.5f, 20.0f), 70.0f, 1e-3f);
    EXPECT_NEAR(sparkRun(3.0f, 0.0f), 100.0f, 1e-3f);
    const float halfSizes[] = {0.5f, 5, 5, 5, 0.5f, 5, 5, 5, 0.5f};
    for (int m = 0; m < 9; ++m) {
        EXPECT_EQ(sparkHalfSize(m), halfSizes[m]) << m;
    }
    // Each layer loses 1/18 of alpha, which leaves about 0.111 at layer 7.
    const float trail[] = {0.5f, 0.5f - 1 / 18.0f, 0.5f - 7 / 18.0f};
    EXPECT_FLOAT_EQ(trailAlpha(0), trail[0]);
    EXPECT_FLOAT_EQ(trailAlpha(1), trail[1]);
    EXPECT_FLOAT_EQ(trailAlpha(7), trail[2]);
    // No trail layer is stronger than the one the flare's undrawn border is
    // measured against (colour 0.45 at the first layer's alpha).
    for (int j = 0; j < 8; ++j) {
        EXPECT_LE(0.45f * trailAlpha(j), kTrailFlareStrongest) << j;
    }
}

TEST(TunnelSparks, BuiltFromThreeDrawsPerSparkInTheOrderXYZ) {
    seedRandom(1);
    const std::vector<Vec3> sparks = buildTunnelSparks();
    ASSERT_EQ(sparks.size(), 180u);
    // Spark 0 by hand: 41 * cos 0 * 12/32767, 18467 * sin 0, 6334 * 200/32767.
    EXPECT_NEAR(sparks[0].x, 41 * 12.0 / 32767, 1e-6);
    // sin 0 cancels the second draw, yet it must still be taken, or z would be built from 18467
    // instead of 6334.
    EXPECT_EQ(sparks[0].y, 0.0f);
    EXPECT_NEAR(sparks[0].z, 6334 * 200.0 / 32767, 1e-3);
    // Spark 1: 26500 cos 1, 19169 sin 1, then the sixth value.
    EXPECT_NEAR(sparks[1].x, 26500 * std::cos(1.0) * 12 / 32767, 1e-4);
    EXPECT_NEAR(sparks[1].y, 19169 * std::sin(1.0) * 12 / 32767, 1e-4);

    testrandom::ReferenceRandom reference;
    // Separate statements keep the reference draws in the order x, y, z.
    for (int m = 0; m < 180; ++m) {
        const double x = reference.next() * std::cos(static_cast<double>(m)) * 12 / 32767;
        const double y = reference.next() * std::sin(static_cast<double>(m)) * 12 / 32767;
        const double z = reference.next() * 200.0 / 32767;
        EXPECT_NEAR(sparks[m].x, x, 1e-4) << m;
        EXPECT_NEAR(sparks[m].y, y, 1e-4) << m;
        EXPECT_NEAR(sparks[m].z, z, 2e-3) << m;
        EXPECT_LE(std::hypot(sparks[m].x, sparks[m].y), 12.0f);
    }
    // Both generators have given 180 * 3 values by now, so one draw too many or too few in the
    // build would shift this next one.
    EXPECT_EQ(randomInt(), reference.next()) << "exactly 540 draws";
}

TEST(TunnelFaceCentres, AverageTheThreeCorners) {
    const Vec3 c = faceCentre({0, 0, 0}, {3, 0, 0}, {0, 3, 6});
    EXPECT_NEAR(c.x, 1.0f, 1e-6f);
    EXPECT_NEAR(c.y, 1.0f, 1e-6f);
    EXPECT_NEAR(c.z, 2.0f, 1e-6f);
}

}  // namespace
