/*
 * Checks the arena scene's functions of time against values written out by hand or worked out in
 * double precision. Two clocks run through the tests: s counts from the scene's start and picks
 * the shot, the lift and the fog, while t, passed as 161.5 + s to the cameras, drives the spin
 * frame. Two of the camera shots take points through that frame, so spunByHand is the reference
 * for them as well as for arenaSpinPoint. Fog particles are built once from the shared random
 * generator and then placed from base, direction, speed and s alone. Tests that depend on the
 * drawn numbers seed the generator first.
 */
#include "scenes/arena_math.h"
#include "support/vec_expect.h"
#include "support/reference_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// p tilted 15 sin(2t) degrees about x, turned 50 t degrees about y, lifted by
// 19.9 + lift: the spin frame worked out in double precision.
Vec3 spunByHand(double x, double y, double z, double lift, double t) {
    const double b = 15.0 * std::sin(2.0 * t) * kPi / 180.0;
    const double a = 50.0 * t * kPi / 180.0;
    // The tilt has to come first: it mixes y and z, and the turn below then carries the tilted z1,
    // not z, round the y axis.
    const double y1 = y * std::cos(b) - z * std::sin(b);
    const double z1 = y * std::sin(b) + z * std::cos(b);
    const double x2 = x * std::cos(a) + z1 * std::sin(a);
    const double z2 = -x * std::sin(a) + z1 * std::cos(a);
    // The lift is added after both rotations, so it stays vertical whatever the angles are.
    // Narrowing to float happens here and nowhere earlier, which keeps the reference more exact
    // than the code it judges.
    return Vec3{static_cast<float>(x2), static_cast<float>(y1 + 19.9 + lift), static_cast<float>(z2)};
}

TEST(ArenaFrame, PerFrameValuesByLocalTime) {
    struct Case {
        const char* name;
        float s;
        float lift;
        bool fog;
        float fogAlpha;  // checked only while the fog is drawn
        bool beam;
        int shot;
    };
    // Rows sit in pairs on either side of a change, since a wrong comparison shows up just there.
    // The lift rises 10 units a second from s = 29, so s = 35 gives -110 + 60 = -50, and it is
    // back at -110 from s = 54. The fog gains 0.2475 a second from s = 27, reaches 0.99 four
    // seconds later, and loses it at the same rate from s = 38: two seconds on, 0.99 - 0.495 =
    // 0.495 is left.
    const Case cases[] = {
        {"scene start", 0.0f, -110.0f, false, 0.0f, true, 1},
        {"end of shot 1", 11.99f, -110.0f, false, 0.0f, true, 1},
        {"first cut opens shot 2", 12.0f, -110.0f, false, 0.0f, true, 2},
        {"end of shot 2", 26.99f, -110.0f, false, 0.0f, true, 2},
        {"fog starts at alpha 0 in shot 3", 27.0f, -110.0f, true, 0.0f, false, 3},
        {"lift still at rest", 28.9f, -110.0f, true, 1.9f * 0.2475f, false, 3},
        {"lift starts rising", 29.0f, -110.0f, true, 2.0f * 0.2475f, false, 3},
        {"fog fully in", 31.0f, -90.0f, true, 0.99f, false, 3},
        {"end of shot 3", 31.99f, -80.1f, true, 0.99f, false, 3},
        {"shot 4 brings the beam back", 32.0f, -80.0f, true, 0.99f, true, 4},
        {"lift halfway", 35.0f, -50.0f, true, 0.99f, true, 4},
        {"fog starts fading", 38.0f, -20.0f, true, 0.99f, true, 4},
        {"lift arrives at the floor", 40.0f, 0.0f, true, 0.495f, true, 4},
        {"last fog frame", 41.9f, 0.0f, true, 0.99f - 3.9f * 0.2475f, true, 4},
        {"fog gone", 42.0f, 0.0f, false, 0.0f, true, 4},
        {"end of shot 4", 42.99f, 0.0f, false, 0.0f, true, 4},
        {"shot 5 without beam", 43.0f, 0.0f, false, 0.0f, false, 5},
        {"lift stays up", 53.9f, 0.0f, false, 0.0f, false, 5},
        {"shot 6 drops the lift", 54.0f, -110.0f, false, 0.0f, false, 6},
        {"scene end", 66.9f, -110.0f, false, 0.0f, false, 6},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(arenaLiftHeight(c.s), c.lift, 1e-3f) << c.name;
        EXPECT_EQ(arenaFogVisible(c.s), c.fog) << c.name;
        if (c.fog) {
            EXPECT_NEAR(arenaFogAlpha(c.s), c.fogAlpha, 1e-5f) << c.name;
        }
        EXPECT_EQ(arenaBeamVisible(c.s), c.beam) << c.name;
        EXPECT_EQ(arenaShot(c.s), c.shot) << c.name;
        // The camera picks its shot by itself from s, so it is held to the same cuts as arenaShot;
        // if the two disagreed, the picture would change at another moment than the rest of the
        // scene.
        EXPECT_EQ(arenaCameraAt(c.s, 161.5f + c.s).shot, c.shot) << c.name;
    }
}

TEST(ArenaFrame, LiftNeverRisesAboveTheFloorLevel) {
    // A step of 0.25 is exact in float, so the sweep does not drift and lands exactly on the
    // moments 29, 40 and 54 where the lift changes its behaviour. The bounds have no tolerance:
    // the lift may not overshoot by even a rounding error.
    for (float s = 0.0f; s < 67.0f; s += 0.25f) {
        EXPECT_LE(arenaLiftHeight(s), 0.0f) << "s = " << s;
        EXPECT_GE(arenaLiftHeight(s), -110.0f) << "s = " << s;
    }
}

TEST(ArenaSpinFrame, TiltsThenTurnsThenLifts) {
    struct Case {
        const char* name;
        Vec3 point;
        float lift, t;
    };
    // The origin shows the lift alone, at -37 + 19.9 = -17.1. The other points are far enough from
    // the axes that swapping the tilt and the turn, or flipping a sign, moves them by much more
    // than the tolerance.
    const Case cases[] = {
        {"origin rides the lift", {0, 0, 0}, -37.0f, 170.3f},
        {"shot target at rest", {0, 30, 44}, -110.0f, 175.0f},
        {"shot target raised", {0, 30, 44}, 0.0f, 207.25f},
        {"up point far above", {0, 600, 0}, 0.0f, 210.0f},
        {"off-axis point", {-12, 5, 30}, -60.0f, 200.1f},
    };
    for (const Case& c : cases) {
        const Vec3 expected = spunByHand(c.point.x, c.point.y, c.point.z, c.lift, c.t);
        testvec::expectNear(arenaSpinPoint(c.point, c.lift, c.t), expected.x, expected.y, expected.z, 2e-3f, c.name);
    }
}

TEST(ArenaSpinFrame, QuarterTurnWithoutTilt) {
    // t = pi/2: sin(2t) = 0, so no tilt; 50 t degrees about y.
    const float t = static_cast<float>(kPi / 2.0);
    // The turn comes to about 78.5 degrees, so x should be near 1.99 and z near -9.80. The
    // expected point is written out without spunByHand, so a sign mistake shared by the helper and
    // the code would still show; turning the other way flips z alone.
    const double a = 50.0 * kPi / 2.0 * kPi / 180.0;
    // (10, 0, 0) turned by a about y: (10 cos a, 0, -10 sin a).
    testvec::expectNear(arenaSpinPoint(Vec3{10, 0, 0}, 5.0f, t), static_cast<float>(10.0 * std::cos(a)), 24.9f,
                        static_cast<float>(-10.0 * std::sin(a)), 1e-3f, "no tilt");
}

// Each camera at moments where every term of its path counts (no sine or
// cosine of the shot is 0 there, no angle a whole turn), against its path
// worked out in double precision: a lost term or a wrong sign shows.
TEST(ArenaCamera, EachShotFramesItsSubject) {
    struct Case {
        const char* name;
        float s;
        float fieldOfView;
        Vec3 eye, centre;
    };
    // Braced initialisation does not accept a double that would be narrowed to float, so the
    // conversion is spelled out once here.
    auto d = [](double x, double y, double z) { return Vec3{float(x), float(y), float(z)}; };
    const double a1 = (2.7 - 1.0) * 0.48;
    const double a3 = 0.2 * 29.6;
    // At s = 29.6 the lift has risen 6 units to -104, which puts the eye of shot 3 at height -14.
    const double lift3 = 10.0 * (29.6 - 29.0) - 110.0;  // rising since s = 29
    const double a4 = 0.4 * 36.5;
    // The centre of shot 4 climbs at the lift's own 10 units a second but stays 40 below it: at s
    // = 36.5 the lift is at -35 and the centre at -75.
    const Case cases[] = {
        {"shot 1 circles high round the arena", 2.7f, 90.0f,
         d(150 * std::cos(a1), 50 * (std::sin(a1) + 1), 200 * std::sin(a1)), d(0, 100 * std::sin(a1), 0)},
        {"shot 3 circles over the pit as the lift rises", 29.6f, 67.5f,
         d(80 * std::cos(a3), lift3 + 90, 80 * std::sin(a3)), d(0, -100, 0)},
        {"shot 4 looks along the rising lift", 36.5f, 67.5f, d(180 * std::cos(a4), -10, 180 * std::sin(a4)),
         d(0, 10.0 * (36.5 - 32.0) - 120.0, 0)},
    };
    for (const Case& c : cases) {
        const ArenaCamera camera = arenaCameraAt(c.s, 161.5f + c.s);
        // With lookAt set, the view is given by eye, centre and up; shot 6 clears it and uses
        // climb and roll instead.
        EXPECT_TRUE(camera.lookAt) << c.name;
        EXPECT_EQ(camera.fieldOfView, c.fieldOfView) << c.name;
        testvec::expectNear(camera.eye, c.eye.x, c.eye.y, c.eye.z, 2e-3f, std::string(c.name) + " eye");
        testvec::expectNear(camera.centre, c.centre.x, c.centre.y, c.centre.z, 2e-3f, std::string(c.name) + " centre");
        // The up vector is a constant in these shots, so it is compared with a tolerance of zero.
        testvec::expectNear(camera.up, 0, 1, 0, 0.0f, std::string(c.name) + " up");
    }
}

TEST(ArenaCamera, ShotTwoFollowsAPointOfTheSpinningSculpture) {
    const double s = 17.3;  // u = 13.3: no term of the eye's path vanishes
    // The eye's path counts from s = 4, although the shot itself opens at s = 12. With u = 13.3
    // the eye is near (40.8, -52.8, 61.0).
    const double u = s - 4.0;
    // The same rounded float goes to the camera and to spunByHand, so rounding in the sum cannot
    // pull the two apart.
    const float t = 161.5f + static_cast<float>(s);
    const ArenaCamera camera = arenaCameraAt(static_cast<float>(s), t);
    EXPECT_EQ(camera.fieldOfView, 45.0f);
    testvec::expectNear(camera.eye, static_cast<float>(90 * std::cos(1.5 * u)),
                        static_cast<float>(70 * std::sin(0.25 * u) - 40), static_cast<float>(170 * std::sin(0.5 * u)),
                        2e-3f, "eye");
    // The lift is still at rest during shot 2, hence the fixed -110.
    const Vec3 centre = spunByHand(0, 30, 44, -110, t);
    testvec::expectNear(camera.centre, centre.x, centre.y, centre.z, 2e-3f, "centre");
}

TEST(ArenaCamera, ShotFiveRidesTheSpinFrame) {
    const float s = 50.0f;  // cos(0.1 s) = 0.28: the eye's swing counts
    const float t = 161.5f + s;
    const ArenaCamera camera = arenaCameraAt(s, t);
    EXPECT_EQ(camera.fieldOfView, 67.5f);
    // At s = 50 the eye's x before the spin is 30 - 22 * 0.28, about 23.8. The lift has arrived by
    // shot 5, so all three points use 0.
    const Vec3 eye = spunByHand(30 - 22 * std::cos(0.1 * s), 25, 44, 0, t);
    const Vec3 centre = spunByHand(0, 30, 44, 0, t);
    const Vec3 up = spunByHand(0, 600, 0, 0, t);  // a point: the lift of 19.9 is in it
    testvec::expectNear(camera.eye, eye.x, eye.y, eye.z, 2e-3f, "eye");
    testvec::expectNear(camera.centre, centre.x, centre.y, centre.z, 2e-3f, "centre");
    // A small error in the angle moves a point 600 units out much further than one near the
    // centre, so this tolerance is ten times wider.
    testvec::expectNear(camera.up, up.x, up.y, up.z, 2e-2f, "up");
}

TEST(ArenaCamera, ShotSixClimbsAndRollsWithoutALookAt) {
    struct Case {
        const char* name;
        float s, climb, roll;
    };
    // The rows fit climb = 80 - 20 (s - 54) and roll = 90 sin((s - 54) / 2). Pi seconds into the
    // shot the climb is about 17.2 and the roll at its peak of 90; after 3 pi seconds they are
    // about -108.5 and -90.
    const Case cases[] = {
        {"start of the shot", 54.0f, 80.0f, 0.0f},
        {"a quarter roll", static_cast<float>(54.0 + kPi), static_cast<float>(80.0 - 20.0 * kPi), 90.0f},
        {"rolling back", static_cast<float>(54.0 + 3.0 * kPi), static_cast<float>(80.0 - 60.0 * kPi), -90.0f},
    };
    for (const Case& c : cases) {
        const ArenaCamera camera = arenaCameraAt(c.s, 161.5f + c.s);
        EXPECT_FALSE(camera.lookAt) << c.name;
        EXPECT_EQ(camera.fieldOfView, 90.0f) << c.name;
        EXPECT_NEAR(camera.climb, c.climb, 1e-3f) << c.name;
        EXPECT_NEAR(camera.roll, c.roll, 1e-3f) << c.name;
    }
    EXPECT_EQ(kArenaWideFieldOfView, 150.0f);
}

// Base point and direction of fog particle j, in double precision.
struct FogLine {
    // (dx, dy, dz) has length 1, so distances along the line are plain scene units.
    double bx, by, bz, dx, dy, dz;
};
FogLine fogLineByHand(int j) {
    // The index itself is the angle in radians. Neighbouring particles stand one radian apart, and
    // as a whole turn is not a whole number of radians, no two share an angle.
    const double c = std::cos(static_cast<double>(j));
    const double s = std::sin(static_cast<double>(j));
    const double length = std::sqrt(19.0 * 19.0 + 80.0 * 80.0);
    // From radius 69 at height -150 the line goes 19 outwards for 80 upwards, which brings it to
    // radius 88 at height -70.
    FogLine line{0, 0, 0, 19.0 * c / length, 80.0 / length, 19.0 * s / length};
    // Later particles start further up their line. Particle 799 begins 79.9 units along, at a
    // height of about -72.3, still below the top at -70.
    const double along = 0.1 * j;
    line.bx = 69.0 * c + line.dx * along;
    line.by = -150.0 + line.dy * along;
    line.bz = 69.0 * s + line.dz * along;
    return line;
}

TEST(ArenaFogParticles, LinesRunFromTheInnerCircleTowardsTheOuter) {
    for (int j : {0, 1, 2, 7, 100, 799}) {
        const FogLine line = fogLineByHand(j);
        const std::string name = "particle " + std::to_string(j);
        testvec::expectNear(arenaFogDirection(j), static_cast<float>(line.dx), static_cast<float>(line.dy),
                            static_cast<float>(line.dz), 1e-5f, name + " direction");
        testvec::expectNear(arenaFogBase(j), static_cast<float>(line.bx), static_cast<float>(line.by),
                            static_cast<float>(line.bz), 1e-3f, name + " base");
    }
    // Particle 0 by hand: on the inner circle at angle 0, heading (19, 80, 0).
    testvec::expectNear(arenaFogBase(0), 69, -150, 0, 1e-4f, "base 0");
    // The length is written as a number here, which also tests the square root in fogLineByHand:
    // the direction is about (0.231, 0.973, 0).
    testvec::expectNear(arenaFogDirection(0), 19.0f / 82.2253f, 80.0f / 82.2253f, 0, 1e-5f, "direction 0");
}

TEST(ArenaFogParticles, SpeedsContinueTheGeneratorWithoutReseeding) {
    seedRandom(1);
    for (int i = 0; i < 3000; ++i) {
        randomInt();  // what the blobs scene draws before
    }
    const ArenaFogParticles fog = buildArenaFog();
    testrandom::ReferenceRandom reference;
    reference.skip(3000);
    std::vector<int> values;
    // One value more than there are particles is kept, to compare with the next draw after the
    // build.
    for (int j = 0; j <= 800; ++j) {
        values.push_back(reference.next());
    }
    // The sizes are asserted, not just expected, because the loop below indexes the vectors up to
    // 799.
    ASSERT_EQ(fog.speed.size(), 800u);
    ASSERT_EQ(fog.base.size(), 800u);
    ASSERT_EQ(fog.direction.size(), 800u);
    for (int j = 0; j < 800; ++j) {
        // Values from 0 to 32767 map onto speeds from 10 to 110, both ends included. Comparing by
        // index also fixes the order in which the particles draw.
        EXPECT_NEAR(fog.speed[j], values[j] * 100.0 / 32767.0 + 10.0, 1e-4) << "particle " << j;
        EXPECT_GE(fog.speed[j], 10.0f);
        EXPECT_LE(fog.speed[j], 110.0f);
    }
    // Exactly 800 values drawn: the next one is the 3,801st.
    EXPECT_EQ(randomInt(), values[800]);
    testvec::expectNear(fog.base[1], arenaFogBase(1).x, arenaFogBase(1).y, arenaFogBase(1).z, 0.0f, "base 1");
}

TEST(ArenaFogParticles, StreamUpAndWrapBackAlongTheirLine) {
    struct Case {
        const char* name;
        Vec3 base, direction;
        float speed, s;
        Vec3 position;
        float fade;
    };
    // A particle has travelled speed * s * 0.2 along its line, and while it is above -70 it goes
    // back 80 along the line, not 80 in height. In the slanted row it travels 120 to (72, -54),
    // then steps back by (48, 64) to (24, -118). The fade is (-70 - y) / 70, here 48 / 70, and may
    // exceed 1 near the bottom.
    const Case cases[] = {
        {"exactly at the top is not wrapped", {5, -70, 7}, {0, 1, 0}, 50.0f, 0.0f, {5, -70, 7}, 0.0f},
        {"just above the top wraps once", {5, -69, 7}, {0, 1, 0}, 50.0f, 0.0f, {5, -149, 7}, 79.0f / 70.0f},
        {"moving, below the top", {0, -150, 0}, {0, 1, 0}, 100.0f, 2.0f, {0, -110, 0}, 40.0f / 70.0f},
        {"past the top wraps 80 units", {0, -150, 0}, {0, 1, 0}, 100.0f, 5.0f, {0, -130, 0}, 60.0f / 70.0f},
        {"many wraps late in the fog", {0, -150, 0}, {0, 1, 0}, 110.0f, 41.9f, {0, -108.2f, 0}, 38.2f / 70.0f},
        {"wraps back along a slanted line", {0, -150, 0}, {0.6f, 0.8f, 0}, 100.0f, 6.0f, {24, -118, 0}, 48.0f / 70.0f},
    };
    for (const Case& c : cases) {
        const ArenaFogSprite sprite = arenaFogSpriteAt(c.base, c.direction, c.speed, c.s);
        testvec::expectNear(sprite.position, c.position.x, c.position.y, c.position.z, 2e-3f, c.name);
        EXPECT_NEAR(sprite.fade, c.fade, 1e-4f) << c.name;
    }
    EXPECT_EQ(arenaFogHalfSize(0.0f), 10.0f);
    // The half size loses 3 for a fade of 1, so 40 / 70 gives about 8.29.
    EXPECT_NEAR(arenaFogHalfSize(40.0f / 70.0f), 10.0f - 3.0f * 40.0f / 70.0f, 1e-6f);
}

TEST(ArenaFogParticles, PositionsFollowFromTimeAlone) {
    // Times out of order, backwards and repeated: each position must equal the
    // closed form (the unwrapped point moved back a whole number of 80-unit
    // steps until it is at or below -70), whatever was evaluated before.
    seedRandom(7);
    const ArenaFogParticles fog = buildArenaFog();
    const float times[] = {41.9f, 27.0f, 35.5f, 27.0f, 30.25f, 41.9f};
    for (float s : times) {
        for (int j = 0; j < 800; j += 37) {
            const Vec3& p = fog.base[j];
            const Vec3& d = fog.direction[j];
            const double travel = static_cast<double>(fog.speed[j]) * s * 0.2;
            const double y = p.y + d.y * travel;
            // Example with dy = 0.973, speed 50 and s = 27 for particle 0: the travel is 270, y is
            // about 112.7, and a step lowers it by 77.8. The quotient 2.35 rounds up to 3, which
            // leaves 30 units along the line and y near -120.8. A point exactly at -70 takes no
            // step.
            const double steps = y > -70.0 ? std::ceil((y + 70.0) / (80.0 * d.y)) : 0.0;
            const double back = travel - 80.0 * steps;
            const ArenaFogSprite sprite = arenaFogSpriteAt(p, d, fog.speed[j], s);
            const std::string name = "particle " + std::to_string(j) + " at s = " + std::to_string(s);
            testvec::expectNear(sprite.position, static_cast<float>(p.x + d.x * back),
                                static_cast<float>(p.y + d.y * back), static_cast<float>(p.z + d.z * back), 2e-2f,
                                name);
            EXPECT_LE(sprite.position.y, -70.0f) << name;
            // Being more than one step below the top would mean one wrap too many. The slack
            // covers rounding at this end, while the limit at -70 is strict.
            EXPECT_GT(sprite.position.y, -70.0f - 80.0f * d.y - 1e-3f) << name;
        }
    }
}

// The puff's turn as glRotatef(degrees, 0, 0, axis) makes it: the axis gives
// only the sense, and a zero axis leaves the puff unturned.
TEST(ArenaFog, TurnFollowsTheSenseOfTheAxis) {
    struct Case { float degrees, axis, expected; };
    // The row with axis 1e-6 still turns the full 40 degrees, so the result may not be scaled by
    // the axis. Two negative signs cancel, as in the last row.
    const Case cases[] = {
        {40.0f, 0.7f, 40.0f}, {40.0f, 1e-6f, 40.0f}, {40.0f, -0.2f, -40.0f}, {40.0f, 0.0f, 0.0f}, {-15.0f, -1.0f, 15.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(arenaFogTurnDegrees(c.degrees, c.axis), c.expected) << c.degrees << " about " << c.axis;
    }
}

}  // namespace
