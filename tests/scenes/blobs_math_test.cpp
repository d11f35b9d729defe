/*
 * Checks the blobs scene's functions of time: the camera path and its lean, the paths of the eight
 * balls, the surface level and the fog sprites. The scene starts at show time 129, and the ball
 * tests pass both u, counted from there, and the show time 129 + u, because some terms follow one
 * clock and some the other. Expected positions are worked out in double precision at moments where
 * the sines take simple values. The fog tests also fix how many random numbers are drawn and in
 * what order, since the generator is shared with the scene set up afterwards.
 */
#include "scenes/blobs_math.h"
#include "support/vec_expect.h"
#include "support/reference_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Takes the expected values as double, so that they are rounded once, here, and not in every
// formula of the tests.
void expectVec(const Vec3& actual, double x, double y, double z, float tolerance, const std::string& what) {
    testvec::expectNear(actual, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), tolerance, what);
}

class BlobPaths : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test and calls this before the body. The
    // two paths are set up over the arrays earlier, as members, so the keys have to be filled in
    // before a view is asked for.
    void SetUp() override { setBlobPathKeys(eyeKeys, targetKeys); }
    PathKey eyeKeys[kBlobPathKeys];
    PathKey targetKeys[kBlobPathKeys];
    CameraPath eye{eyeKeys, kBlobPathKeys};
    CameraPath target{targetKeys, kBlobPathKeys};
};

TEST_F(BlobPaths, TheCameraStartsAtEyeKeyOneLookingAtTheOrigin) {
    const BlobView view = blobViewAt(eye, target, 129.0f, 129.0f);
    expectVec(view.eye, 30, 50, 0, 1e-3f, "eye");
    expectVec(view.target, 0, 0, 0, 1e-3f, "target");
}

TEST_F(BlobPaths, EachSegmentLastsTwoPointSixEightSeconds) {
    struct Case { int segments; double eyeX, eyeY, eyeZ, targetX, targetY, targetZ; };
    // The path passes through its keys, so after n segments it stands at key n + 1. Seven segments
    // take 18.76 seconds, which puts key 8 at t = 147.76.
    const Case cases[] = {
        {1, 50, 20, 20, 90, 0, 90},       // keys 2
        {2, 30, -20, 10, 0, 90, 0},       // keys 3
        {7, 0, 50, 60, 0, 0, 0},          // keys 8: the target is home again
        {12, 80, 60, 0, 0, 0, 0},         // keys 13
    };
    for (const Case& c : cases) {
        const float t = 129.0f + static_cast<float>(c.segments) * 2.68f;
        const BlobView view = blobViewAt(eye, target, t, 129.0f);
        const std::string what = "after " + std::to_string(c.segments) + " segments";
        expectVec(view.eye, c.eyeX, c.eyeY, c.eyeZ, 2e-2f, what + " eye");
        expectVec(view.target, c.targetX, c.targetY, c.targetZ, 2e-2f, what + " target");
    }
}

TEST(BlobCamera, TheUpVectorLeansWithSineOfAFifthOfTheTime) {
    expectVec(blobUpVector(0.0f), 0, 1, 0, 1e-6f, "t = 0");
    // The lean is sin(t / 5): at t = 140 that is sin(28), about 0.27. The y part stays 1, so the
    // vector is not of unit length.
    expectVec(blobUpVector(140.0f), std::sin(28.0), 1, 0, 1e-5f, "t = 140");
}

// The star the balls rest in, by ball index.
const double kStar[8][3] = {
    {0, 0, 0}, {45, 0, 0}, {-45, 0, 0}, {0, -45, 0}, {0, 45, 0}, {0, 0, 45}, {0, 0, -45}, {0, 0, 0},
};

TEST(BlobBalls, RestInTheStarUntilElevenSecondsAndStartFromIt) {
    struct Case { const char* name; float u; float tolerance; };
    // At rest the positions are constants and must match exactly. From u = 11 they come out of
    // sines, so rounding is allowed, and a millisecond later a ball may have moved a little; a
    // jump away from the star at the change would be larger than 0.5.
    const Case cases[] = {
        {"scene start", 0.0f, 0.0f},
        {"middle of the rest", 6.5f, 0.0f},
        {"just before the orbits", 10.999f, 0.0f},
        {"first orbit frame", 11.0f, 1e-4f},
        {"a millisecond into the orbits", 11.001f, 0.5f},
    };
    for (const Case& c : cases) {
        for (int ball = 0; ball < 8; ++ball) {
            const Vec3 p = blobBallPosition(ball, c.u, 129.0f + c.u);
            expectVec(p, kStar[ball][0], kStar[ball][1], kStar[ball][2], c.tolerance,
                      std::string(c.name) + ", ball " + std::to_string(ball));
        }
    }
}

TEST(BlobBalls, OrbitPositionsAtChosenPhases) {
    // a = pi / 1.4 puts b = 0.7 a at pi / 2: s1 = 1, s2 = 0, s3 = -1, s4 = 0,
    // s5 = 1, and the reach q = 45 - 4 a.
    const double aQuarter = kPi / 1.4;
    // The reach is about 36.0 here and about 40.5 at the eighth, so a row that uses it cannot be
    // mistaken for one with a fixed 35 or 40.
    const double qQuarter = 45 - 4 * aQuarter;
    const float uQuarter = static_cast<float>(11 + aQuarter);
    // The sine is taken from the rounded float time that the function gets, not from the exact
    // phase, so both sides see the same t.
    const double stQuarter = std::sin(129.0 + static_cast<double>(uQuarter));
    // a = pi / 2.8 puts b at pi / 4: s1 = s3 = r, s2 = 1, s4 = 0, s5 = -r.
    const double r = std::sqrt(0.5);
    const double aEighth = kPi / 2.8;
    const double qEighth = 45 - 4 * aEighth;
    const float uEighth = static_cast<float>(11 + aEighth);
    const double stEighth = std::sin(129.0 + static_cast<double>(uEighth));
    // a = 9 pi / 1.4 (> 18.75): b = 4.5 pi, so s2 = s4 = 0 and q is pinned at -30.
    const float uLate = static_cast<float>(11 + 9 * kPi / 1.4);
    struct Case { const char* name; float u; int ball; double x, y, z; };
    // s1 to s5 are the sines of b to 5 b. At the quarter s2 is 0 and hides the terms built on it;
    // the eighth brings them out, as for ball 6, which gains x = -35 and y = -25. In the late rows
    // the reach would be about -35.8 if it were not held at -30, and sin(13.5 pi) = -1 puts ball 2
    // at y = 30.
    const Case cases[] = {
        {"quarter: centre ball 0 on +z", uQuarter, 0, 0, 0, 40},
        {"quarter: ball 1 at reach q", uQuarter, 1, qQuarter, 0, 0},
        {"quarter: ball 2 mirrored, lifted", uQuarter, 2, -qQuarter, 30, 0},
        {"quarter: ball 3 swings with sin t", uQuarter, 3, 0, -qQuarter, -40 * stQuarter},
        {"quarter: ball 4", uQuarter, 4, 35, qQuarter, -40},
        {"quarter: ball 5 beyond its reach", uQuarter, 5, 30, 0, qQuarter + 35},
        {"quarter: ball 6", uQuarter, 6, 0, 0, -qQuarter},
        {"quarter: centre ball 7 bobs with sin t", uQuarter, 7, 30, 40 * stQuarter, 0},
        {"eighth: ball 0", uEighth, 0, 40, -40, 40 * r},
        {"eighth: ball 1", uEighth, 1, qEighth + 30, 0, 30},
        {"eighth: ball 2", uEighth, 2, -qEighth, -30 * r, 30},
        {"eighth: ball 3", uEighth, 3, 35, -qEighth, -40 * r * stEighth},
        {"eighth: ball 4", uEighth, 4, -35 * r, qEighth + 35, 40 * r},
        {"eighth: ball 5", uEighth, 5, 30 * r, 30, qEighth + 35 * r},
        {"eighth: ball 6", uEighth, 6, -35, -25, -qEighth - 40 * stEighth},
        {"eighth: ball 7", uEighth, 7, 30 * r, -40 * r * stEighth, 35},
        {"late: ball 1 drawn through to -30", uLate, 1, -30, 0, 0},
        {"late: ball 2 drawn through to +30", uLate, 2, 30, -30 * std::sin(13.5 * kPi), 0},
        {"late: ball 6 drawn through to +30", uLate, 6, 0, 0, 30},
    };
    for (const Case& c : cases) {
        expectVec(blobBallPosition(c.ball, c.u, 129.0f + c.u), c.x, c.y, c.z, 2e-3f, c.name);
    }
}

TEST(BlobBalls, TheOuterReachShrinksToMinusThirtyAndStays) {
    struct Case { const char* name; float a; float q; };
    // The reach is 45 - 4 a, never below -30, with a counted from u = 11. At a = 0 it equals the
    // length of the star's arms, so the orbits join the rest without a jump. Once it is negative,
    // a ball is on the far side of the centre from its arm.
    const Case cases[] = {
        {"orbit start", 0.0f, 45.0f},
        {"reach through the centre", 11.25f, 0.0f},
        {"just before the stop", 18.5f, -29.0f},
        {"stop at a = 18.75 (u = 29.75)", 18.75f, -30.0f},
        {"scene end", 21.5f, -30.0f},
        {"long after", 100.0f, -30.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(blobOuterReach(c.a), c.q, 1e-5f) << c.name;
    }
}

TEST(BlobBalls, MoveSmoothlyThroughTheWholeOrbit) {
    // The fastest term, 45 sin(4 b), moves at most 45 * 2.8 = 126 units per
    // second; with the reach and the sin t factors no ball covers 2 units in
    // 10 ms. A jump (a wrong table row, a mistyped phase) would.
    for (int ball = 0; ball < 8; ++ball) {
        Vec3 previous = blobBallPosition(ball, 11.0f, 140.0f);
        // 2150 steps of 10 ms run from u = 11 to u = 32.5. The time is computed from the step
        // number, not added up, so rounding errors do not pile up over the sweep.
        for (int step = 1; step <= 2150; ++step) {
            const float u = 11.0f + 0.01f * static_cast<float>(step);
            const Vec3 p = blobBallPosition(ball, u, 129.0f + u);
            const double d = std::hypot(std::hypot(p.x - previous.x, p.y - previous.y), p.z - previous.z);
            ASSERT_LT(d, 2.0) << "ball " << ball << " at u = " << u;
            previous = p;
        }
    }
}

TEST(BlobBreathing, IsoLevelSwingsBetweenItsBounds) {
    // The level is 0.004 + 0.0013 sin(t + 3). These two times make the sine 1 and -1, which gives
    // the bounds 0.0053 and 0.0027.
    EXPECT_NEAR(blobIsoLevel(static_cast<float>(kPi / 2 - 3)), 0.0053f, 1e-7f);
    EXPECT_NEAR(blobIsoLevel(static_cast<float>(-kPi / 2 - 3)), 0.0027f, 1e-7f);
    EXPECT_NEAR(blobIsoLevel(140.0f), 0.004 + 0.0013 * std::sin(143.0), 1e-7);
}

TEST(BlobFog, FirstParticlesTakeTheFirstValuesAfterSeedingWithOne) {
    seedRandom(1);
    const std::vector<FogParticle> fog = buildFogParticles();
    // The size is asserted before particle 999 is read below.
    ASSERT_EQ(fog.size(), 1000u);
    // The generator's first four values after seeding with 1: 41, 18467, 6334, 26500.
    expectVec(fog[0].origin, 41 * 100.0 / 32767 - 50, 18467 * 100.0 / 32767 - 50, 1000, 1e-4f, "particle 0");
    // A particle takes x first and then y from the generator, each mapped to -50 to 50: for
    // particle 0, 41 gives about -49.87 and 18467 about 6.36. The depth is not random but falls by
    // 2 from one particle to the next, from 1000 to -998.
    expectVec(fog[1].origin, 6334 * 100.0 / 32767 - 50, 26500 * 100.0 / 32767 - 50, 998, 1e-4f, "particle 1");
    EXPECT_EQ(fog[999].origin.z, -998.0f);
}

TEST(BlobFog, AllPositionsAreDrawnBeforeAllSpeeds) {
    seedRandom(1);
    const std::vector<FogParticle> fog = buildFogParticles();
    ASSERT_EQ(fog.size(), 1000u);
    // A newly made reference yields the same sequence as the generator seeded with 1.
    testrandom::ReferenceRandom reference;
    for (int j = 0; j < 1000; ++j) {
        const double x = reference.next() * 100.0 / 32767 - 50;
        const double y = reference.next() * 100.0 / 32767 - 50;
        EXPECT_NEAR(fog[j].origin.x, x, 1e-4) << j;
        EXPECT_NEAR(fog[j].origin.y, y, 1e-4) << j;
        EXPECT_GE(fog[j].origin.x, -50.0f);
        EXPECT_LE(fog[j].origin.y, 50.0f);
    }
    // This has to be a second loop: the reference carries on after the 2000 position values, and
    // reading a speed next to its position would pair it with the wrong draw.
    for (int j = 0; j < 1000; ++j) {
        const double speed = reference.next() * 100.0 / 32767 + 10;
        EXPECT_NEAR(fog[j].speed, speed, 1e-4) << j;
    }
    // Exactly 3000 draws: the next value is the one the arena's setup takes first.
    EXPECT_EQ(randomInt(), reference.next());
}

TEST(BlobFog, ParticlesSwayFallAndWrapOnce) {
    struct Case { const char* name; double ox, oy, oz, speed, t, z; };
    // A particle sinks by speed * t / 2, so speed 30 at t = 100 gives -1500, which is lifted by
    // 2000 to 500. The lift is applied once at most: speed 100 at t = 80 gives -4000 and ends at
    // -2000, still below the limit.
    const Case cases[] = {
        {"at time 0 only the sway", 10, -20, 0, 10, 0, 0},
        {"the depth is the sway's phase", 0, 0, 500, 20, 100, -500},
        {"exactly -1000 is not wrapped", 0, 0, 0, 20, 100, -1000},
        {"below -1000 lifted by 2000", 0, 0, 0, 30, 100, 500},
        {"below -3000 stays below -1000", -3, 4, 0, 100, 80, -2000},
    };
    for (const Case& c : cases) {
        FogParticle particle;
        particle.origin = {static_cast<float>(c.ox), static_cast<float>(c.oy), static_cast<float>(c.oz)};
        particle.speed = static_cast<float>(c.speed);
        const Vec3 p = fogParticlePosition(particle, static_cast<float>(c.t));
        // The starting depth is the phase of both sways, so particles at different depths do not
        // move in step. It is the original depth, not the wrapped one, so a wrap causes no
        // sideways jump.
        expectVec(p, c.ox + 5 * std::cos(0.2 * c.t + c.oz), c.oy + 7 * std::sin(0.3 * c.t + c.oz), c.z, 2e-3f,
                  c.name);
    }
}

TEST(BlobFog, SpritesFadeOutThreeHundredUnitsFromTheEyePlaneAndBehindTheEye) {
    struct Case { const char* name; float eyeZ; float alpha; bool visible; };
    // The alpha is 0.5 - |z| / 600 and is not held at 0, so 900 units away it is -1. Visibility
    // needs a positive alpha and a negative z as well: 150 behind the eye the alpha is still 0.25,
    // yet the sprite is not drawn.
    const Case cases[] = {
        {"on the eye plane, clipped", 0.0f, 0.5f, false},
        {"just in front", -0.5f, 0.5f - 0.5f / 600.0f, true},
        {"150 in front", -150.0f, 0.25f, true},
        {"150 behind, clipped", 150.0f, 0.25f, false},
        {"just inside 300", -299.0f, 1.0f / 600.0f, true},
        {"at 300", -300.0f, 0.0f, false},
        {"far away", -900.0f, -1.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(fogSpriteAlpha(c.eyeZ), c.alpha, 1e-6f) << c.name;
        EXPECT_EQ(fogSpriteVisible(c.eyeZ), c.visible) << c.name;
    }
    // No drawn sprite is stronger than the alpha its picture's undrawn border
    // is measured against.
    for (float z = -0.01f; z > -300.0f; z -= 0.25f) {
        // The alpha grows towards the eye plane and is about 0.49998 at the first step, so a
        // constant below that would fail here.
        EXPECT_LE(fogSpriteAlpha(z), kFogSpriteStrongestAlpha) << z;
    }
}

}  // namespace

TEST(BlobFog, PixelsPerTexelShrinkWithDepthAndGrowWithTheViewport) {
    // A 90-degree lens shows 2 |z| units over the viewport's height.
    struct Case { const char* name; float eyeZ; float halfSize; int texels; float fov; int rows; float expected; };
    // In the first row the lens shows 120 units over 480 rows at depth 60, so a sprite 60 units
    // wide covers 240 pixels, or 1.875 for each of its 128 texels. For the 60-degree lens the half
    // height at depth 30 is 30 tan(30), about 17.3, which gives about 346 pixels over 100 texels.
    const Case cases[] = {
        {"60 units wide at 60, 480 rows, 128 texels", -60.0f, 30.0f, 128, 90.0f, 480, 240.0f / 128.0f},
        {"twice as far, half the pixels", -120.0f, 30.0f, 128, 90.0f, 480, 120.0f / 128.0f},
        {"768 rows", -60.0f, 30.0f, 128, 90.0f, 768, 384.0f / 128.0f},
        {"a 64-texel texture", -60.0f, 30.0f, 64, 90.0f, 480, 240.0f / 64.0f},
        {"a 60-degree lens", -30.0f, 10.0f, 100, 60.0f, 600, 20.0f * 300.0f / (30.0f * 0.57735027f) / 100.0f},
        {"the sign of the depth does not count", 60.0f, 30.0f, 128, 90.0f, 480, 240.0f / 128.0f},
    };
    for (const Case& c : cases) {
        // The tolerance is relative, because the expected values range from about 0.94 to 3.75.
        EXPECT_NEAR(fogSpritePixelsPerTexel(c.eyeZ, c.halfSize, c.texels, c.fov, c.rows), c.expected,
                    1e-4f * c.expected)
            << c.name;
    }
}
