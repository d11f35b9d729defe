/*
 * Checks the ring sculptures' rotation angles and ring tables, and the path of the finale's
 * flares, at times whose results can be worked out by hand. Each sculpture's table entry feeds the
 * rotation function together with a time, and the flare position depends only on row, index and
 * time.
 */
#include "scenes/greets_centrepieces_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Exact comparison holds here because every angle is a multiple of a zero time and sin(0) is
// exactly 0.
TEST(RingSculptures, AtTheStartEveryAngleIsZero) {
    const RingRotations r = ringRotations(ringSculpture(0), 0.0f);
    EXPECT_EQ(r.wobbleDegrees, 0.0f);
    EXPECT_EQ(r.zDegrees, 0.0f);
    EXPECT_EQ(r.yDegrees, 0.0f);
    EXPECT_EQ(r.xDegrees, 0.0f);
    EXPECT_EQ(r.wobbleAxis.x, 1.0f);
    EXPECT_EQ(r.wobbleAxis.y, 0.5f);
    EXPECT_EQ(r.wobbleAxis.z, 0.0f);
}

// The wobble angle is 10 x 41.5 = 415; with the two-second lead it would be 435. The axis does
// take the lead, through its z component.
TEST(RingSculptures, TheSecondRunsTwoSecondsAheadExceptItsWobbleAngle) {
    const RingRotations r = ringRotations(ringSculpture(1), 41.5f);
    EXPECT_FLOAT_EQ(r.wobbleDegrees, 415.0f);
    EXPECT_FLOAT_EQ(r.wobbleAxis.z, std::sin(43.5f));
    EXPECT_FLOAT_EQ(r.zDegrees, 2175.0f);  // 50 x 43.5
    EXPECT_FLOAT_EQ(r.yDegrees, 3262.5f);  // 75 x 43.5
    EXPECT_FLOAT_EQ(r.xDegrees, 4350.0f);  // 100 x 43.5
}

// At 50 degrees a second, 70 s gives 3500; a two-second lead would give 3600.
TEST(RingSculptures, TheThirdHasNoPhase) {
    const RingRotations r = ringRotations(ringSculpture(2), 70.0f);
    EXPECT_FLOAT_EQ(r.wobbleDegrees, 700.0f);
    EXPECT_FLOAT_EQ(r.zDegrees, 3500.0f);
    EXPECT_FLOAT_EQ(r.wobbleAxis.z, std::sin(70.0f));
}

TEST(RingSculptures, EachDrawsItsSevenRingsOnce) {
    struct Case { int sculpture; int x; int z0; };
    const Case cases[] = {{0, 0, 2}, {1, 4, 1}, {2, 4, 1}};
    for (const Case& c : cases) {
        const RingSculpture& s = ringSculpture(c.sculpture);
        // Three z rings, three y rings and one x ring make seven insertions, so a set holding all
        // of 0 to 6 leaves no room for a duplicate.
        std::set<int> rings;
        for (int i = 0; i < 3; ++i) {
            rings.insert(s.zGroup[i]);
            rings.insert(s.yGroup[i]);
        }
        rings.insert(s.xGroup);
        EXPECT_EQ(rings, (std::set<int>{0, 1, 2, 3, 4, 5, 6})) << "sculpture " << c.sculpture + 1;
        EXPECT_EQ(s.xGroup, c.x) << "sculpture " << c.sculpture + 1;
        EXPECT_EQ(s.zGroup[0], c.z0) << "sculpture " << c.sculpture + 1;
    }
}

TEST(FinaleFlares, SwayAroundThreeRows) {
    struct Case { int k, i; float t, x, y; const char* what; };
    const Case cases[] = {
        {0, 0, 0.0f, 5.0f - 0.2f, 33.0f, "top row, first flare, t = 0"},
        {1, 0, 0.0f, 4.8f, 21.0f, "middle row"},
        {2, 0, 0.0f, 4.8f, 9.0f, "bottom row"},
        // p = i (k + 1) = 2: x = 5 cos 2 + 0.2, y = 21 + 3 sin 2
        {1, 1, 0.0f, 5.0f * -0.4161468f + 0.0f, 21.0f + 3.0f * 0.9092974f, "middle row, second flare"},
        // t = pi / 3: 1.5 t = pi / 2, cos = 0; y = 33 + 3 sin(pi / 3)
        {0, 0, 1.0471976f, -0.2f, 33.0f + 3.0f * 0.8660254f, "x swings 1.5 times as fast"},
    };
    for (const Case& c : cases) {
        const Vec3 at = finaleFlarePosition(c.k, c.i, c.t);
        EXPECT_NEAR(at.x, c.x, 1e-5f) << c.what;
        EXPECT_NEAR(at.y, c.y, 1e-5f) << c.what;
        EXPECT_EQ(at.z, 0.0f) << c.what;
    }
}

}  // namespace
